// The level table: the first scene of each of the seven levels, as the level selection and the
// loading screen open them.
#pragma once

#include "engine/scene/layer.h"

/// The first scene of level 1..7 (1 leg palm .. 7 knee surgery); null, with a warning, while
/// that level is not built, and null for numbers outside 1..7.
eng::Scene* createLevelScene(int level);
