/*
 * Holds the one SceneFlow, built on the first call and shared afterwards.
 */
#include "game/app/scene_flow.h"

SceneFlow& sceneFlow() {
  static SceneFlow flow;
  return flow;
}
