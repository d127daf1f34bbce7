/*
 * Writes random replay scripts, plays them headless and collects what goes wrong as lines of text.
 * For each level the walkthrough is read from the pack; the places it touches steer a free script,
 * and its own lines, with noise between them, make a second one. Each run goes through a watched
 * game target that compares node counts after scene changes, while the log's last dump tells which
 * step was reached. Baselines and reference steps are shared by all runs of one call, and the
 * scripts' random choices come from one engine, so their order matters for repeating a seed.
 */
#include "platform/desktop/monkey.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "engine/assets/asset_pack.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/autoplay.h"
#include "replay/replay.h"

namespace plat {

namespace {

using replay::Result;
using replay::walkthroughAsset;

// Frames after a scene change before its nodes are counted (fade transitions take up to 1 s).
constexpr int kSettleFrames = 75;

// Counts `n` itself as well as everything below it, so a scene without children gives 1.
int treeSize(eng::Node* n) {
  int count = 1;
  for (eng::Node* child : n->getChildren()) count += treeSize(child);
  return count;
}

// The game, watched: once a scene change has settled, the nodes alive outside the running scene
// are counted. A scene may keep nodes of its own outside its tree; the count the monkey first
// saw for a scene class is that class's baseline, and every later entry into it must come back
// to it (a node left by an earlier scene would show as one more).
class WatchedTarget : public GameTarget {
 public:
  // Problems and baselines belong to the caller, so that later runs are measured against scenes
  // seen in earlier ones; both must outlive the target.
  WatchedTarget(std::vector<std::string>& problems, std::map<std::string, int>& baselines,
                const std::string& run)
      : GameTarget({768, 1024}), problems_(problems), baselines_(baselines), run_(run) {}

  void beforeTick(double dt) override {
    GameTarget::beforeTick(dt);
    ++frames;
    std::string name = launch::runningSceneName();
    if (name != scene_) {
      // A change during the countdown starts it again, so a scene that is left sooner is not
      // counted. Scenes are told apart by name only: replacing one by another of the same name
      // does not start a check.
      scene_ = name;
      settle_ = kSettleFrames;
    }
    if (settle_ > 0 && --settle_ == 0) check();
  }

  long frames = 0;
  int changes = 0;

 private:
  void check() {
    eng::Scene* s = eng::SceneManager::instance().getRunningScene();
    if (!s) return;
    // Counts the checks made, not the changes seen.
    ++changes;
    int outside = eng::Node::liveCount() - treeSize(s);
    // emplace leaves an existing entry alone, so the first count stays the baseline. With 130
    // nodes alive and 120 in the tree it is 10; a later entry with 12 outside is reported as 2
    // more.
    auto [known, first] = baselines_.emplace(scene_, outside);
    if (!first && outside != known->second) {
      problems_.push_back(run_ + ": " + std::to_string(outside - known->second) +
                          " more nodes alive outside " + scene_ + " than the first time (frame " +
                          std::to_string(frames) + ")");
    }
  }

  std::vector<std::string>& problems_;
  std::map<std::string, int>& baselines_;
  std::string run_;
  std::string scene_;
  int settle_ = 0;
};

// Positions as the script writes them. A list may stay empty; at() then picks a point anywhere on
// the 768 by 1024 screen.
struct Places {
  std::vector<std::pair<float, float>> tools, targets, taps;
};

// Where the walkthrough puts fingers down (the tools), where its drags end (the body) and what
// it taps (buttons): the monkey aims there more often than anywhere else.
Places placesIn(const std::string& script) {
  Places p;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string cmd;
    float x, y;
    // Lines without two numbers after the command, such as "up" or "wait 2.5", fail here and are
    // skipped; further words, like a move's third number, are ignored.
    if (!(words >> cmd >> x >> y)) continue;
    if (cmd == "down") p.tools.emplace_back(x, y);
    if (cmd == "move") p.targets.emplace_back(x, y);
    if (cmd == "tap") p.taps.emplace_back(x, y);
  }
  return p;
}

// The step in the last dump of a run's log (-1 if none).
int lastStep(const std::vector<std::string>& log) {
  // Searches from the end and stops at the first dump found, even if it has no step. The 7 is the
  // length of "step": with its quotes and colon, so atoi starts at the number itself.
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->find("\"type\":\"dump\"") == std::string::npos) continue;
    std::size_t at = it->find("\"step\":");
    return at == std::string::npos ? -1 : std::atoi(it->c_str() + at + 7);
  }
  return -1;
}

// Every draw moves `rng_` on, so adding, removing or reordering one changes all scripts after it
// for the same seed.
class Monkey {
 public:
  Monkey(const MonkeyOptions& o, std::ostream* log) : o_(o), log_(log), rng_(o.seed) {}

  MonkeyReport run() {
    launch::setUpAssetRoots(o_.assets, o_.pack);
    std::vector<int> levels = o_.levels;
    if (levels.empty())
      for (int level = 1; level <= kLevelCount; ++level) levels.push_back(level);
    for (int round = 0; round < o_.rounds; ++round) {
      // Shuffled from a fresh copy each round, so levels meet in different orders and nodes left
      // by one can show up in another.
      std::vector<int> order = levels;
      std::shuffle(order.begin(), order.end(), rng_);
      for (int level : order) {
        std::string script =
            eng::AssetPack::readFile(o_.pack + "/" + walkthroughAsset(level)).value_or("");
        // A missing walkthrough and an empty one are the same here: a problem is noted and the
        // other levels still play.
        if (script.empty()) {
          report_.problems.push_back("no walkthrough for level " + std::to_string(level));
          continue;
        }
        Places places = placesIn(script);
        play("level " + std::to_string(level) + " free", chaos(level, places), -1);
        // The two arguments may be evaluated in either order; that is harmless because
        // referenceStep() draws nothing from `rng_`.
        play("level " + std::to_string(level) + " walkthrough", shaped(script),
             referenceStep(level, script));
      }
    }
    return report_;
  }

 private:
  float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  // 0 to n - 1. `n` must not be 0, which is why at() deals with an empty list first.
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool chance(float p) { return uniform(0, 1) < p; }
  std::string at(const std::vector<std::pair<float, float>>& list, float jitter) {
    float x = 0, y = 0;
    if (list.empty()) {
      x = uniform(0, 768);
      y = uniform(0, 1024);
    } else {
      auto [px, py] = list[static_cast<std::size_t>(below(static_cast<int>(list.size())))];
      x = px + uniform(-jitter, jitter);
      y = py + uniform(-jitter, jitter);
    }
    std::ostringstream s;
    s << x << " " << y;
    return s.str();
  }

  // The script sets its own seed, ad mode and level in its first lines, so it does not depend on
  // the run before it.
  std::string chaos(int level, const Places& places) {
    static const char* const kAds[] = {"demo", "none", "loaded"};
    std::ostringstream s;
    s << "seed " << rng_() << "\nads " << kAds[below(3)] << "\nstart level " << level
      << "\nwait 2.5\n";
    for (int i = 0; i < o_.chaosEvents; ++i) {
      ++report_.events;
      // One draw out of 100 picks the event: 35 drags of a tool, 20 taps anywhere, 10 taps on
      // buttons, 8 back keys, 7 trips to the background, 5 free drags and 15 waits.
      int kind = below(100);
      if (kind < 35) {  // a tool dragged onto the body
        // The drag ends with "up" or, one time in ten, "cancel", so the next event starts without
        // a finger down.
        s << "down " << at(places.tools, 12) << "\nmove " << at(places.targets, 40) << " "
          << 1 + below(30) << "\n"
          << (chance(0.9f) ? "up" : "cancel") << "\nwait " << uniform(0, 1.5f) << "\n";
      } else if (kind < 55) {
        s << "tap " << uniform(0, 768) << " " << uniform(0, 1024) << "\n";
      } else if (kind < 65) {
        s << "tap " << at(places.taps, 10) << "\nwait " << uniform(0, 2) << "\n";
      } else if (kind < 73) {
        s << "key back\nwait " << uniform(0, 1) << "\n";
      } else if (kind < 80) {
        s << "background\nwait " << uniform(0, 1) << "\nforeground\n";
      } else if (kind < 85) {
        // The end may lie up to 50 pixels off the screen on each side (818 is 768 + 50), to try
        // drags that leave it.
        s << "down " << uniform(0, 768) << " " << uniform(0, 1024) << "\nmove " << uniform(-50, 818)
          << " " << uniform(-50, 1074) << " " << 1 + below(10) << "\nup\n";
      } else {
        s << "wait " << uniform(0, 2) << "\n";
      }
    }
    // The closing dump is what lastStep() finds for this run's log line.
    s << "wait 3\ndump\n";
    return s.str();
  }

  // The walkthrough with noise between its gestures (never while a finger is down).
  std::string shaped(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    bool started = false, fingerDown = false;
    for (std::string line; std::getline(in, line);) {
      out << line << "\n";
      std::istringstream words(line);
      std::string cmd;
      words >> cmd;
      if (cmd == "start") started = true;
      if (cmd == "down" || cmd == "move") fingerDown = true;
      if (cmd == "up" || cmd == "cancel") fingerDown = false;
      // Noise waits for the "start" line, so the script's opening settings stay together. The
      // chance is tested last, so a line that cannot take noise uses up no random number.
      if (!started || fingerDown || cmd.empty() || cmd[0] == '#' || !chance(0.15f)) continue;
      ++report_.events;
      switch (below(3)) {
        case 0:
          out << "background\nwait " << uniform(0, 1) << "\nforeground\n";
          break;
        case 1:
          out << "wait " << uniform(0, 0.4f) << "\n";
          break;
        default:
          out << "dump\n";
      }
    }
    return out.str();
  }

  // Plays the untouched walkthrough once per level and remembers its last step. Its node problems
  // go to a list that is dropped and it is not added to the report's runs. A log without a step
  // gives -1, which play() takes as no expectation.
  int referenceStep(int level, const std::string& script) {
    auto found = reference_.find(level);
    if (found != reference_.end()) return found->second;
    std::vector<std::string> ignored;
    std::map<std::string, int> baselines;
    WatchedTarget target(ignored, baselines, "reference");
    int step = lastStep(runHeadless(script, target, nullptr).log);
    reference_[level] = step;
    return step;
  }

  // Plays one script and adds its results to the report. A negative `wantStep` means that any
  // ending will do, as in a free run; otherwise the last step must match exactly.
  void play(const std::string& name, const std::string& script, int wantStep) {
    int before = eng::Node::liveCount();
    WatchedTarget target(report_.problems, baselines_, name);
    Result r = runHeadless(script, target, nullptr);
    ++report_.runs;
    report_.frames += target.frames;
    report_.sceneChanges += target.changes;
    if (r.exitCode != 0) report_.problems.push_back(name + ": " + r.error);
    int step = lastStep(r.log);
    bool finished = wantStep >= 0 && step == wantStep;
    if (wantStep >= 0 && !finished)
      report_.problems.push_back(name + ": ended on step " + std::to_string(step) +
                                 ", the walkthrough's last is " + std::to_string(wantStep));
    report_.levelsFinished += finished;
    // The headless host reset the scene manager (and drained the pool) as the run ended.
    int left = eng::Node::liveCount() - before;
    // Measured against the count before the run, so nodes left by an earlier run are not blamed on
    // this one.
    if (left != 0)
      report_.problems.push_back(name + ": " + std::to_string(left) + " nodes left after the run");
    if (log_)
      *log_ << name << ": " << target.frames << " frames, " << target.changes
            << " scene changes, last step " << step << (left ? ", NODES LEFT" : "") << "\n";
  }

  MonkeyOptions o_;
  std::ostream* log_;
  std::mt19937 rng_;
  MonkeyReport report_;
  std::map<int, int> reference_;
  std::map<std::string, int> baselines_;  // nodes outside the tree, by scene class
};

}  // namespace

// Each call has a new Monkey, so no baseline or reference step carries over. A null `log` only
// drops the lines per run.
MonkeyReport runMonkey(const MonkeyOptions& options, std::ostream* log) {
  return Monkey(options, log).run();
}

}  // namespace plat
