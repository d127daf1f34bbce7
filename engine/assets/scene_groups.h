// SceneGroups: the asset groups a scene draws on, as the pack's groups.tsv names them. A scene
// change carries them: the host waits for them, and the scene's pictures come from their pages.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct SceneGroups {
  /// Groups the scene shares with others (decoded as their pictures are asked for).
  std::vector<std::string> shared;
  /// The group of this scene's own pictures, "" if none: decoded whole ahead once the scene asks
  /// for one of them. Its pages win over the shared groups' copies.
  std::string own;
  /// The scene's own page set within `own` (pages "<own>-<scene>"), where that group has one
  /// per scene; its pages win over the group's.
  std::string scene;

  /// Every group named: the shared ones, then the own one.
  std::vector<std::string> names() const {
    std::vector<std::string> all = shared;
    if (!own.empty()) all.push_back(own);
    return all;
  }
};

}  // namespace eng
