// The level table: the first scene of each of the seven levels, as the level selection and the
// loading screen open them, and the asset groups the game's scenes need. Adding a level starts
// here (docs/adding-a-level.md).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

/// The first scene of level 1..kLevelCount (1 leg palm .. 7 knee surgery); null for numbers
/// outside that range.
eng::Scene* createLevelScene(int level);

/// Replaces the running scene with level N's first scene (fading over `fadeSeconds` when > 0)
/// once its groups are in, at once when they are; false for a level outside 1..kLevelCount.
bool openLevel(int level, float fadeSeconds = 0);
