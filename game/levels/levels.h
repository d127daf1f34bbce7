// The level table: the first scene of each of the seven levels, as the level selection and the
// loading screen open them, and the asset groups the game's scenes need.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/layer.h"

/// The first scene of level 1..7 (1 leg palm .. 7 knee surgery); null, with a warning, while
/// that level is not built, and null for numbers outside 1..7.
eng::Scene* createLevelScene(int level);

/// The asset groups (the pack's groups.tsv) the title, level selection, loading screen and popup
/// need: {"shell"}.
std::vector<std::string> shellGroups();
/// The asset groups level N's scenes need: {"shell", "levelN"}.
std::vector<std::string> levelGroups(int level);
/// Replaces the running scene with level N's first scene (fading over `fadeSeconds` when > 0)
/// once its groups are in, at once when they are; false for a level outside 1..7.
bool openLevel(int level, float fadeSeconds = 0);
