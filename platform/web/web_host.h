// The browser host: runs the frame loop on the page's animation frames, draws with WebGL (again
// after a lost context) the pictures the browser decodes, names each scene's background picture
// to the page for the bars around it, takes pointer and touch input, Escape and the back
// gesture, page visibility, and plays Web Audio.
#pragma once

#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/draw_list.h"

namespace plat {

struct WebConfig {
  /// CSS selector of the canvas the page made; "#canvas".
  std::string canvas = "#canvas";
  /// Once WebGL and the view exist: start the game (it sets the design resolution; the host sets
  /// none).
  std::function<void()> launch;
  /// Before each tick, with the frame's dt in seconds.
  std::function<void(double dt)> beforeTick;
  /// Sees each touch (canvas pixels, origin top left) before the game; true takes it and every
  /// later phase of the same touch (ad pages).
  std::function<bool(eng::EventDispatcher::TouchPhase, int id, eng::Vec2 px)> interceptTouch;
  /// Drawn in canvas pixels (origin bottom left) over the game each frame.
  std::function<void(eng::DrawList&, eng::Size px)> overlay;
  /// Sees each key the page passes on (pressed or released) before the game.
  std::function<void()> onKey;
  /// The dt each tick advances the game by, from the measured one (autoplay: whole frames).
  std::function<double(double dt)> frameDt;
  /// Game frames per animation frame, the last one drawn (a test's fast autoplay); unset: one.
  std::function<int()> ticksPerFrame;
  /// For the page's test hook: a JSON object describing the host's extra state (ads).
  std::function<std::string()> hostState;
};

/// Creates the WebGL context and starts the frame loop; returns at once (the browser calls
/// back each frame). Returns 1 if WebGL or the renderer cannot start (the page is told).
int runWeb(const WebConfig& config);

}  // namespace plat
