// The level table: the first scene of each of the seven levels, as the level selection and the
// loading screen open them, and the asset groups the game's scenes need. Adding a level starts
// here (docs/adding-a-level.md).
#pragma once

#include <string>
#include <vector>

#include "engine/assets/scene_groups.h"
#include "engine/scene/layer.h"

/// How many levels the game has; level numbers run from 1 to kLevelCount.
constexpr int kLevelCount = 7;

/// The level is the table's last (the game ends with it).
constexpr bool isLastLevel(int level) {
  return level == kLevelCount;
}

/// The first scene of level 1..kLevelCount (1 leg palm .. 7 knee surgery); null for numbers
/// outside that range.
eng::Scene* createLevelScene(int level);

/// The asset groups (the pack's groups.tsv) the title, level selection, loading screen and popup
/// draw on: the shared "shell".
eng::SceneGroups shellGroups();
/// The asset groups level N's scenes draw on: the shell's and their own "levelN"; `scene` names
/// the scene's own atlas pages in a level whose scenes have a page set each ("kneeview2").
eng::SceneGroups levelGroups(int level, const char* scene = nullptr);
/// Replaces the running scene with level N's first scene (fading over `fadeSeconds` when > 0)
/// once its groups are in, at once when they are; false for a level outside 1..kLevelCount.
bool openLevel(int level, float fadeSeconds = 0);
