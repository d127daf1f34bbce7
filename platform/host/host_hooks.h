// The hooks a window or a page runs the game with, one set for both hosts: the launch, what comes
// before each tick, touches and keys before the game sees them, and what is drawn over it.
#pragma once

#include <functional>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace plat {

struct HostHooks {
  /// Once the surface and the view exist: start the game (it sets the design resolution; the
  /// host sets none).
  std::function<void()> launch;
  /// The dt each tick advances the game by, from the measured one (autoplay: whole frames).
  std::function<double(double dt)> frameDt;
  /// Before each tick, with the frame's dt in seconds (scripted input goes here).
  std::function<void(double dt)> beforeTick;
  /// Sees each touch (view pixels, origin top left) before the game; true takes it and every
  /// later phase of the same touch (ad pages). Later phases of a touch the game got go to it.
  std::function<bool(eng::EventDispatcher::TouchPhase, int id, eng::Vec2 px)> interceptTouch;
  /// Drawn in pixels (origin bottom left) over the game each frame.
  std::function<void(eng::DrawList&, eng::Size px)> overlay;
  /// Sees each key the host gets (pressed or released) before the game.
  std::function<void()> onKey;
  /// The window: seconds until the host itself needs a frame without new input (the ad
  /// stand-in loading; infinity: never). A still screen sleeps until then or the game's next
  /// work. Unset: the hooks want every frame, so the loop ticks on (without drawing).
  std::function<double()> hostWorkIn;
  /// The window: after each frame's work, before the swap, whether it drew and the seconds the
  /// frame's work took on this thread (tick, draw list, GL calls; the GPU may still be drawing).
  std::function<void(const eng::Renderer&, bool drew, double workSeconds)> frameDone;
  /// The window: after each frame is shown.
  std::function<void(double dt)> afterTick;
  /// Game frames per drawn frame, the last one drawn (a test's fast autoplay); unset: one.
  std::function<int()> ticksPerFrame;
};

}  // namespace plat
