// The browser's program: the game run in the web host by the session the window uses too, and
// what the page's test hook reads of it (the scene, its dump, the autoplay and its log).
#pragma once

#include "replay/program.h"

namespace plat {

/// Sets the program up on the canvas's screen, creates the game and starts the frame loop;
/// returns at once (runWeb's code), or 1 if the game could not be created.
int runWeb(replay::Program program);

}  // namespace plat
