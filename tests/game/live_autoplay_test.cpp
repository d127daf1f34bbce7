// The autoplay as a window or a page runs it, on the headless host: whole frames of 1/60 s while
// it plays, and a real touch handing the game over in the middle of a drag.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "platform/headless/headless_host.h"
#include "replay/autoplay.h"
#include "replay/game_target.h"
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

TEST(LiveAutoplay, HandsTheGameOverInTheMiddleOfADrag) {
  std::string err;
  auto cmds = replay::wholeGame(TC_PACK_DIR, 1, &err);
  ASSERT_TRUE(cmds) << err;
  launch::setUpAssetRoots("");
  plat::HeadlessHost host({768, 1024});
  replay::GameTarget target({768, 1024});
  target.hostReady();
  replay::LiveAutoplay autoplay(std::move(*cmds), target);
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
    std::string err;
    auto cmds = replay::wholeGame(TC_PACK_DIR, 0, &err);
    ASSERT_TRUE(cmds) << err;
    launch::setUpAssetRoots("");
    plat::HeadlessHost host(screen);
    replay::GameTarget target(screen);
    target.installAds("demo");  // as the window does before the autoplay installs its own
    target.hostReady();
    replay::LiveAutoplay autoplay(std::move(*cmds), target);
    int frames = 0;
    for (; autoplay.running() && frames < 60 * 700; ++frames) {
      autoplay.beforeTick();
      target.beforeTick(1.0 / 60);
      host.tick();
    }
    EXPECT_EQ(autoplay.error(), "");
    EXPECT_EQ(launch::runningSceneName(), "KneeSurgeryPlay");
    EXPECT_NE(launch::dumpScene().find("\"step\":16"), std::string::npos);
  }
}

}  // namespace
