// The body of a window's or a page's frame loop: one tick of the game, then the frame drawn only
// when it would look different from the one on screen. The host measures the dt, and shows the
// frame and paces the loop its own way.
#pragma once

#include <functional>

#include "engine/render/screenshot.h"

namespace eng {

struct FrameHooks {
  /// The dt the tick advances the game by, from the measured one (autoplay: whole frames).
  std::function<double(double dt)> frameDt;
  /// Before the tick, with its dt (scripted input, the ad stand-in).
  std::function<void(double dt)> beforeTick;
  /// Drawn in pixels (origin bottom left) over the game.
  OverlayFn overlay;
  /// Sees the scene's list once its pictures are up, before the frame is drawn.
  SceneFn sceneReady;
  /// Game ticks a frame, the last one drawn (a test's fast autoplay); unset: one.
  std::function<int()> ticks;
};

struct FrameResult {
  double dt = 0;      // what the game ticked by
  bool drew = false;  // the frame was drawn (the host shows it)
};

/// Ticks `manager` by `measuredDt` (through `frameDt`; `ticks` times), then draws the frame at
/// `pixels` with `renderer` if `gate` finds it changed; a new scene's pictures go up
/// kFrameUploadBudget bytes a frame while the last frame stays on screen. Null `renderer` (a
/// minimised window, a lost context): the tick only.
FrameResult runFrame(SceneManager& manager, double measuredDt, Renderer* renderer, FrameGate& gate,
                     Size pixels, const FrameHooks& hooks);

}  // namespace eng
