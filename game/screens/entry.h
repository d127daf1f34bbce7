// The game's entry: the engine's entry hook makes the application, and the scene flow of the
// layers below is pointed at the screens (the splash, the exit popup, the loading screen).
#pragma once

/// Points the scene flow (game/app/scene_flow.h) at the screens. The entry hook does it; a test
/// that builds a panel or a level without launching the game calls it itself.
void connectScreens();
