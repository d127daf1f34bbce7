// The whole game as one replay script, put together from the walkthroughs: the shell's from the
// splash to the level selection, then each level's moves, a tap on its next button and the
// loading screen into the next level, to the end of the knee level.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/script.h"

namespace replay {

/// The walkthrough of level 1..kLevelCount (and 0: the shell), relative to the source tree.
std::string walkthroughFile(int level);

/// The whole game from the splash (`firstLevel` 0) or from level 1..kLevelCount, reading the
/// walkthroughs under `root`. On failure, `error` names the file and line.
std::optional<std::vector<Command>> wholeGame(const std::string& root, int firstLevel,
                                              std::string* error);

}  // namespace replay
