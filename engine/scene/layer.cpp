/*
 * Sizes layers and scenes to the window once, at construction; they pivot about their middle,
 * while the ignored anchor makes their position the bottom-left corner.
 */
#include "engine/scene/layer.h"

#include "engine/scene/scene_manager.h"

namespace eng {

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(SceneManager::instance().getWinSize());
}

Layer* Layer::create() {
  return autoreleased(new Layer());
}

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(SceneManager::instance().getWinSize());
}

Scene* Scene::create() {
  return autoreleased(new Scene());
}

}  // namespace eng
