/*
 * Advances the game by one tick, using the dt that the hooks may replace, and then draws if the
 * gate asks for it; the tick comes first so that the frame shows its result.
 */
#include "engine/render/frame_loop.h"

#include "engine/scene/scene_manager.h"

namespace eng {

FrameResult runFrame(SceneManager& manager, double measuredDt, Renderer* renderer, FrameGate& gate,
                     Size pixels, const FrameHooks& hooks) {
  FrameResult r;
  r.dt = hooks.frameDt ? hooks.frameDt(measuredDt) : measuredDt;
  if (hooks.beforeTick) hooks.beforeTick(r.dt);
  manager.tick(static_cast<float>(r.dt));
  if (renderer)
    r.drew = drawFrameIfChanged(*renderer, gate, manager, static_cast<int>(pixels.width),
                                static_cast<int>(pixels.height), hooks.overlay, kFrameUploadBudget,
                                hooks.sceneReady);
  return r;
}

}  // namespace eng
