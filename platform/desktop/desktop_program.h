// The tinyclinic command's window: a program run in the desktop host, wired by the session that
// the page uses too.
#pragma once

#include "replay/program.h"

namespace plat {

/// Creates the game, opens the window at the program's screen (576 x 768 by default) and runs
/// until it closes. Returns runDesktop's code, or 1 if the game could not be created.
int runDesktop(replay::Program program);

}  // namespace plat
