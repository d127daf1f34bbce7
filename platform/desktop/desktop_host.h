// The desktop host: an SDL2 window with a GLES2 context that runs the frame loop, turns the
// mouse and fingers into touches and Escape into the back key, and plays sound for real.
#pragma once

#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace plat {

struct DesktopConfig {
  /// Window size in pixels; portrait 576 x 768 by default.
  int width = 576, height = 768;
  std::string title = "Tiny Clinic";
  /// Once the window and GL exist: start the game (it sets the design resolution; the host sets
  /// none).
  std::function<void()> launch;
  /// Before each tick, with the frame's dt in seconds (scripted input goes here).
  std::function<void(double dt)> beforeTick;
  /// Sees each touch (view pixels) before the game; true takes the touch and every later phase
  /// of it (ad pages). Later phases of a touch the game got go to the game.
  std::function<bool(eng::EventDispatcher::TouchPhase, int id, eng::Vec2 px)> interceptTouch;
  /// Drawn in pixels (origin bottom left) over the game each frame.
  std::function<void(eng::DrawList&, eng::Size px)> overlay;
  /// Sees each key the window gets (pressed or released) before the game.
  std::function<void()> onKey;
  /// The dt each tick advances the game by, from the measured one (autoplay: whole frames).
  std::function<double(double dt)> frameDt;
  /// After each frame is shown.
  std::function<void(double dt)> afterTick;
  /// Seconds until the host itself needs a frame without new input (the ad stand-in loading;
  /// infinity: never). A still screen sleeps until then or the game's next
  /// work. Unset: the host's hooks want every frame, so the loop ticks on (without drawing).
  std::function<double()> hostWorkIn;
  /// After each frame's work, before the swap: whether it drew and the seconds the frame's
  /// work took on this thread (tick, draw list, GL calls; the GPU may still be drawing).
  std::function<void(const eng::Renderer&, bool drew, double workSeconds)> frameDone;
  /// For tests: quit after this many frames (-1: run until closed).
  int maxFrames = -1;
};

/// Opens the window and runs until the window closes or the scene manager ends.
/// Returns 0 on a clean exit, 3 if no display can be opened (the message says so), 1 if the
/// window or its GLES2 context cannot be made.
int runDesktop(const DesktopConfig& config);

}  // namespace plat
