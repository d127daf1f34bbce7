/*
 * Names the asset groups for a scene; level 3 gets the shell's plus its own "level3".
 */
#include "game/levels/level_groups.h"

#include "engine/core/format.h"

eng::SceneGroups shellGroups() {
  return {.shared = {"shell"}};
}

eng::SceneGroups levelGroups(int level, const char* scene) {
  eng::SceneGroups groups = shellGroups();
  groups.own = eng::format("level%d", level);
  if (scene) groups.scene = scene;
  return groups;
}
