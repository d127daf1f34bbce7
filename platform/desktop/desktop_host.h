// The desktop host: an SDL2 window with a GLES2 context that runs the frame loop, turns the
// mouse and fingers into touches and Escape into the back key, and plays sound for real.
#pragma once

#include <string>

#include "platform/host/host_hooks.h"

namespace plat {

struct DesktopConfig : HostHooks {
  /// Window size in pixels; portrait 576 x 768 by default.
  int width = 576, height = 768;
  std::string title = "Tiny Clinic";
  /// For tests: quit after this many frames (-1: run until closed).
  int maxFrames = -1;
};

/// Opens the window and runs until the window closes or the scene manager ends.
/// Returns 0 on a clean exit, 3 if no display can be opened (the message says so), 1 if the
/// window or its GLES2 context cannot be made.
int runDesktop(const DesktopConfig& config);

}  // namespace plat
