// The monkey: seeded random play of every level through the replay runner, to find crashes,
// hangs and leaked nodes that no written script reaches.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace plat {

struct MonkeyOptions {
  std::uint32_t seed = 1;
  int rounds = 1;           // every level once per round
  int chaosEvents = 150;    // random events in each level's free run
  std::vector<int> levels;  // empty: every level
  std::string pack;         // the asset pack, with the level walkthroughs (walkthroughAsset)
  std::string assets;       // --assets folder in front of the pack ("" for none)
};

struct MonkeyReport {
  int runs = 0;
  long events = 0;         // touches, drags, keys, background and foreground sent
  long frames = 0;         // frames played on the virtual clock
  int levelsFinished = 0;  // walkthroughs with noise that still reached their last step
  int sceneChanges = 0;    // each checked for nodes left behind
  std::vector<std::string> problems;
};

/// Per level and round: a free run (the level opened straight away, then random taps, drags
/// from the tools' places onto the body, back keys, background and foreground), then the
/// level's walkthrough with random pauses, waits and background/foreground breaks put between
/// its gestures, which must still end on the walkthrough's own last step. After every scene
/// change the nodes alive outside the running scene must be back at the count the first scene
/// had, and after every run no node may be left. `log` gets one line per run.
MonkeyReport runMonkey(const MonkeyOptions& options, std::ostream* log);

}  // namespace plat
