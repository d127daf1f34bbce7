// The session a window or a page runs a program with, driven here on the headless host as those
// hosts drive it: the hooks each frame, the launch once the view exists, touches and keys first.
#include "platform/program/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/launch/launch.h"
#include "platform/headless/headless_host.h"
#include "replay/program.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;

replay::Program withMoves(const std::string& script) {
  replay::Program program;
  program.ads = launch::AdMode::None;
  std::string error;
  program.moves = replay::parseScript(script, &error);
  EXPECT_TRUE(program.moves) << error;
  return program;
}

/// A session of `program` on the headless host as a window runs it: the game created, the hooks
/// taken and the launch done, with what the session tells the player kept in `told`.
struct Launched {
  explicit Launched(replay::Program program)
      : session(keepingTold(std::move(program)), {768, 1024}) {
    prepared = session.prepare();
    hooks = session.hooks();
    if (prepared) hooks.launch();
  }
  /// `n` frames as the hosts run them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      hooks.beforeTick(hooks.frameDt(1.0 / 60));
      host.tick();
    }
  }

  plat::HeadlessHost host;
  std::vector<std::string> told;
  plat::Session session;
  plat::HostHooks hooks;
  bool prepared = false;

 private:
  replay::Program keepingTold(replay::Program program) {
    program.tell = [this](const std::string& m) { told.push_back(m); };
    return program;
  }
};

TEST(Session, WithoutMovesTheLaunchOpensTheStartScreenAndEveryFrameIsCounted) {
  replay::Program program;
  program.ads = launch::AdMode::None;
  program.start = *launch::startScreen("title");
  int begun = 0;
  program.frameBegins = [&] { ++begun; };
  Launched game(std::move(program));
  ASSERT_TRUE(game.prepared);
  const plat::HostHooks& hooks = game.hooks;
  EXPECT_EQ(game.session.autoplay(), nullptr);
  game.frames(90);
  EXPECT_EQ(launch::runningSceneName(), "MainScreen");
  EXPECT_EQ(begun, 90);
  EXPECT_DOUBLE_EQ(hooks.frameDt(0.05), 0.05) << "the host's own clock";
  EXPECT_EQ(hooks.ticksPerFrame(), 1);
  // Nothing is due by itself on a still title screen without ads: the window may sleep.
  EXPECT_GT(hooks.hostWorkIn(), 1.0);
  EXPECT_FALSE(hooks.interceptTouch(Phase::Began, 0, {384, 512})) << "no ad page takes it";
}

TEST(Session, MovesOpenTheGameAndTheFirstRealTouchHandsItOver) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "a key" : "a touch");
    replay::Program program = withMoves("start level 2\nwait 30\n");
    program.movesPerFrame = 4;
    Launched game(std::move(program));
    ASSERT_TRUE(game.prepared);
    const plat::HostHooks& hooks = game.hooks;
    EXPECT_EQ(launch::runningSceneName(), "") << "the moves open the game, not the launch";
    game.frames(60);
    ASSERT_TRUE(game.session.autoplay()->running());
    EXPECT_EQ(launch::runningSceneName(), "LegNailDoctorPlay");
    EXPECT_DOUBLE_EQ(hooks.frameDt(0.05), 1.0 / 60) << "whole frames while the moves play";
    EXPECT_EQ(hooks.hostWorkIn(), 0.0) << "the moves need every frame";
    EXPECT_EQ(hooks.ticksPerFrame(), 4);
    EXPECT_TRUE(game.told.empty());

    if (byKey)
      hooks.onKey();
    else
      hooks.interceptTouch(Phase::Began, 0, {384, 512});
    EXPECT_FALSE(game.session.autoplay()->running());
    EXPECT_EQ(game.told,
              std::vector<std::string>{"autoplay stopped in LegNailDoctorPlay; the game is yours"});
    EXPECT_EQ(hooks.ticksPerFrame(), 1);
    EXPECT_DOUBLE_EQ(hooks.frameDt(0.05), 0.05);
    hooks.onKey();  // a later key tells nothing more
    EXPECT_EQ(game.told.size(), 1u);
  }
}

TEST(Session, TheEndOfTheMovesIsToldOnce) {
  Launched game(withMoves("start levels\nwait 0.5\n"));
  ASSERT_TRUE(game.prepared);
  game.frames(120);
  EXPECT_EQ(game.told, std::vector<std::string>{"autoplay done in LevelScreen; the game is yours"});
}

}  // namespace
