// The autoplay as a window or a page runs it, on the headless host: whole frames of 1/60 s while
// it plays, and a real touch handing the game over in the middle of a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/draw_list.h"

#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "platform/headless/headless_host.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/autoplay.h"
#include "replay/live_autoplay.h"
#include "replay/replay.h"

namespace {

std::string tweezersX() {
  std::string d = launch::dumpScene();
  std::size_t at = d.find("\"name\":\"tweezersTool\"");
  if (at == std::string::npos) return "";
  std::size_t x = d.find("\"x\":", at) + 4;
  return d.substr(x, d.find(',', x) - x);
}

// The whole game's moves from `level` on, played on the headless host as a window or a page plays
// them: the asset roots, the host, the game target (with `ads` installed first, as the window
// installs its own) and the autoplay, in that order.
struct LiveGame {
  LiveGame(int level, eng::Size screen, const char* ads = nullptr, std::ostream* log = nullptr)
      : moves(wholeGame(level)), roots(setUpRoots()), host(screen), target(screen) {
    if (ads) target.installAds(ads);
    target.hostReady();
    autoplay.emplace(std::move(moves), target, log);
  }
  static std::vector<replay::Command> wholeGame(int level) {
    std::string err;
    auto cmds = replay::wholeGame(TC_PACK_DIR, level, &err);
    EXPECT_TRUE(cmds) << err;
    return cmds ? std::move(*cmds) : std::vector<replay::Command>{};
  }
  static bool setUpRoots() {
    launch::setUpAssetRoots("");
    return true;
  }
  std::vector<replay::Command> moves;
  bool roots;
  plat::HeadlessHost host;
  plat::GameTarget target;
  std::optional<replay::LiveAutoplay> autoplay;
};

TEST(LiveAutoplay, HandsTheGameOverInTheMiddleOfADrag) {
  LiveGame game(1, {768, 1024});
  plat::HeadlessHost& host = game.host;
  replay::LiveAutoplay& autoplay = *game.autoplay;
  EXPECT_DOUBLE_EQ(autoplay.frameDt(0.05), 1.0 / 60) << "whole frames while it plays";

  const std::string home = [&] {
    autoplay.beforeTick();  // starts the level
    host.tick();
    return tweezersX();
  }();
  ASSERT_FALSE(home.empty());
  // 2.1 s until the tweezers are in, then down and 10 of the 20 moves to the first splinter.
  for (int frame = 1; frame < 126 + 1 + 10; ++frame) {
    autoplay.beforeTick();
    host.tick();
  }
  ASSERT_TRUE(autoplay.running());
  EXPECT_TRUE(autoplay.fingerDown());
  EXPECT_NE(tweezersX(), home) << "the tweezers follow the scripted finger";

  autoplay.takeOver();
  EXPECT_FALSE(autoplay.running());
  EXPECT_DOUBLE_EQ(autoplay.frameDt(0.05), 0.05) << "the host's own clock again";
  for (int frame = 0; frame < 600; ++frame) {
    autoplay.beforeTick();
    host.tick();
  }
  // The scripted finger was let go (the tweezers went home) and nothing more was played.
  EXPECT_EQ(tweezersX(), home);
  EXPECT_NE(launch::dumpScene().find("\"step\":1,"), std::string::npos);
  // The player's own touches still reach the game.
  host.touchDown({414, 145});
  host.drag({300, 400}, 10);
  EXPECT_NE(tweezersX(), home);
  host.touchUp();
}

}  // namespace

namespace {

// Driven frame by frame as a window drives it, the autoplay plays the whole game to the end.
TEST(LiveAutoplay, PlaysTheWholeGameFrameByFrame) {
  for (eng::Size screen : {eng::Size{768, 1024}, eng::Size{576, 768}}) {
    LiveGame game(0, screen, "demo");
    replay::LiveAutoplay& autoplay = *game.autoplay;
    int frames = 0;
    for (; autoplay.running() && frames < 60 * 700; ++frames) {
      autoplay.beforeTick();
      game.target.beforeTick(1.0 / 60);
      game.host.tick();
    }
    EXPECT_EQ(autoplay.error(), "");
    EXPECT_EQ(launch::runningSceneName(), "KneeSurgeryPlay");
    EXPECT_NE(launch::dumpScene().find("\"step\":16"), std::string::npos);
  }
}

}  // namespace

namespace {

// While the game shows its own hint hand (before each pick), the autoplay's finger is shown by
// its mark alone: never two hands on the screen.
TEST(LiveAutoplay, ShowsOneHandAtATime) {
  LiveGame live(5, {768, 1024});
  replay::LiveAutoplay& autoplay = *live.autoplay;
  int both = 0, autoplayHands = 0;
  int frame = 0;
  for (; autoplay.running() && launch::runningSceneName() != "Loading_AD"; ++frame) {
    ASSERT_LT(frame, 60 * 120);
    autoplay.beforeTick();
    live.host.tick();
    eng::DrawList overlay;
    autoplay.drawFinger(overlay, {768, 1024});
    // The finger's mark, and its hand if drawn.
    const int drawn = std::max(0, static_cast<int>(overlay.quads().size()) - 1);
    // The game's hint hand, from the dump: shown and on the screen.
    const std::string d = launch::dumpScene();
    const std::size_t at = d.find("\"name\":\"handHint\"");
    if (at == std::string::npos) continue;  // not the level yet
    const std::string hint = d.substr(at, d.find('}', at) - at);
    auto number = [&](const char* key) {
      const std::size_t k = hint.find(key);
      return k == std::string::npos ? -1.0 : std::stod(hint.substr(k + std::strlen(key)));
    };
    const bool game = hint.find("\"visible\":true") != std::string::npos &&
                      number("\"opacity\":") > 0 && number("\"x\":") < 768 &&
                      number("\"y\":") < 1024 + 200;
    EXPECT_LE(drawn + (game ? 1 : 0), 1) << "frame " << frame;
    if (game && !overlay.quads().empty()) ++both;
    autoplayHands += drawn;
  }
  EXPECT_GT(both, 0) << "the game's hand showed beside the autoplay's finger";
  EXPECT_GT(autoplayHands, 0) << "and the autoplay's hand shows when the game's does not";
}

}  // namespace

namespace {

// A browser may still be fetching the pictures of the scene the game changes to: the autoplay
// waits with the change, and its log comes out as it does when nothing waits.
TEST(LiveAutoplay, WaitsForAHeldSceneChange) {
  auto play = [](bool hold) {
    std::ostringstream log;
    LiveGame game(0, {576, 768}, nullptr, &log);
    replay::LiveAutoplay& autoplay = *game.autoplay;
    auto& sm = eng::SceneManager::instance();
    int heldFrames = 0, waits = 0;
    // Every scene change waits two seconds for its groups.
    sm.setGroupCheck([&](const std::string&) { return !hold || heldFrames >= 120; });
    for (int frame = 0; autoplay.running() && frame < 60 * 120; ++frame) {
      if (sm.heldGroups().empty()) {
        heldFrames = 0;
      } else if (heldFrames++ == 0) {
        ++waits;
      }
      // As a host's frame runs it: the dt the autoplay asks for, its input, the tick.
      const double dt = autoplay.frameDt(1.0 / 60);
      game.target.beforeTick(dt);
      autoplay.beforeTick();
      sm.tick(static_cast<float>(dt));
      if (log.str().find("\"level\":2") != std::string::npos) break;  // level 1 is done
    }
    sm.setGroupCheck({});
    if (hold) {
      EXPECT_GE(waits, 2) << "the title and the level selection waited";
    }
    return log.str();
  };
  const std::string straight = play(false);
  EXPECT_NE(straight.find("\"level\":2"), std::string::npos);
  EXPECT_EQ(play(true), straight);
}

}  // namespace
