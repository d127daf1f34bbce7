// The scenes the application and the play framework open without knowing the screens above
// them: the first scene, the popup over a paused level and the scene after a level.
#pragma once

#include <functional>

#include "engine/assets/scene_groups.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

/// Where the lower layers lead; the screens fill it in (game/screens/entry.h).
struct SceneFlow {
  /// The scene the application opens on.
  std::function<eng::Scene*()> first;
  /// The popup the panel's menu button lays over the paused level.
  std::function<eng::Node*()> pausePopup;
  /// The scene the panel's next button replaces the level with, and the groups it needs.
  std::function<eng::Scene*()> afterLevel;
  eng::SceneGroups afterLevelGroups;
};

/// The game's one flow; every function is empty until the screens set it.
SceneFlow& sceneFlow();
