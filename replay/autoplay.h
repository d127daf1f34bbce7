// The whole game as one replay script, put together from the walkthroughs: the shell's from the
// splash to the level selection, then each level's moves, a tap on its next button and the
// loading screen into the next level, to the end of the knee level.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/script.h"

namespace replay {

/// The walkthrough of level 1..kLevelCount (and 0: the shell), relative to the source tree, where
/// it is written (and the name the log gives it).
std::string walkthroughFile(int level);
/// The same walkthrough's name in the asset pack, where the build copies it
/// ("autoplay/leg_palm_walkthrough.tcs").
std::string walkthroughAsset(int level);

/// The whole game from the splash (`firstLevel` 0) or from level 1..kLevelCount, reading the
/// walkthroughs from the pack folder `root` (walkthroughAsset). On failure, `error` names the
/// file and line.
std::optional<std::vector<Command>> wholeGame(const std::string& root, int firstLevel,
                                              std::string* error);

}  // namespace replay
