/*
 * Advances the game by one or more ticks, then offers only the state after the last one for
 * drawing.
 */
#include "engine/render/frame_loop.h"

#include <algorithm>

#include "engine/scene/scene_manager.h"

namespace eng {

FrameResult runFrame(SceneManager& manager, double measuredDt, Renderer* renderer, FrameGate& gate,
                     Size pixels, const FrameHooks& hooks) {
  FrameResult r;
  // A hook returning 0 or less still gives one tick.
  const int ticks = hooks.ticks ? std::max(1, hooks.ticks()) : 1;
  for (int i = 0; i < ticks; ++i) {
    // Asked again for each tick, so r.dt ends as the last tick's dt, not the sum.
    r.dt = hooks.frameDt ? hooks.frameDt(measuredDt) : measuredDt;
    if (hooks.beforeTick) hooks.beforeTick(r.dt);
    manager.tick(static_cast<float>(r.dt));
  }
  if (renderer)
    r.drew = drawFrameIfChanged(*renderer, gate, manager, static_cast<int>(pixels.width),
                                static_cast<int>(pixels.height), hooks.overlay, kFrameUploadBudget,
                                hooks.sceneReady);
  return r;
}

}  // namespace eng
