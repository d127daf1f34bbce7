// The browser host: runs the frame loop on the page's animation frames, draws with WebGL (again
// after a lost context) the pictures the browser decodes, names each scene's background picture
// to the page for the bars around it, takes pointer and touch input, Escape and the back
// gesture, page visibility, and plays Web Audio.
#pragma once

#include <functional>
#include <string>

#include "platform/host/host_hooks.h"

namespace plat {

struct WebConfig : HostHooks {
  /// CSS selector of the canvas the page made; "#canvas".
  std::string canvas = "#canvas";
  /// For the page's test hook: a JSON object describing the host's extra state (ads).
  std::function<std::string()> hostState;
};

/// Creates the WebGL context and starts the frame loop; returns at once (the browser calls
/// back each frame). Returns 1 if WebGL or the renderer cannot start (the page is told).
int runWeb(const WebConfig& config);

}  // namespace plat
