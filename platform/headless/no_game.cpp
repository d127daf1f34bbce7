// The entry hook of a program that runs the engine without the game (engine tests, benchmarks).
#include "engine/scene/scene_manager.h"

void eng::applicationEntryHook(void*) {}
