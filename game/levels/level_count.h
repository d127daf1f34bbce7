// How many levels the game has, so that a level can tell whether it is the last; the level
// table (levels.h) makes their scenes.
#pragma once

/// How many levels the game has; level numbers run from 1 to kLevelCount.
constexpr int kLevelCount = 7;

/// The level is the table's last (the game ends with it).
constexpr bool isLastLevel(int level) {
  return level == kLevelCount;
}
