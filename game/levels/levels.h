// The level table: the first scene of each of the seven levels, as the level selection and the
// loading screen open them. Adding a level starts here (docs/adding-a-level.md).
#pragma once

#include "engine/scene/layer.h"

/// How many levels the game has; level numbers run from 1 to kLevelCount.
constexpr int kLevelCount = 7;

/// The first scene of level 1..kLevelCount (1 leg palm .. 7 knee surgery); null for numbers
/// outside that range.
eng::Scene* createLevelScene(int level);
