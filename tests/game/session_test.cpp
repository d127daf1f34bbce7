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

void frames(plat::HeadlessHost& host, const plat::HostHooks& hooks, int n) {
  for (int i = 0; i < n; ++i) {
    hooks.beforeTick(hooks.frameDt(1.0 / 60));
    host.tick();
  }
}

TEST(Session, WithoutMovesTheLaunchOpensTheStartScreenAndEveryFrameIsCounted) {
  plat::HeadlessHost host;
  replay::Program program;
  program.ads = launch::AdMode::None;
  program.start = *launch::startScreen("title");
  int begun = 0;
  program.frameBegins = [&] { ++begun; };
  plat::Session session(std::move(program), {768, 1024});
  ASSERT_TRUE(session.prepare());
  const plat::HostHooks hooks = session.hooks();
  EXPECT_EQ(session.autoplay(), nullptr);
  hooks.launch();
  frames(host, hooks, 90);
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
    plat::HeadlessHost host;
    replay::Program program = withMoves("start level 2\nwait 30\n");
    program.movesPerFrame = 4;
    std::vector<std::string> told;
    program.tell = [&](const std::string& m) { told.push_back(m); };
    plat::Session session(std::move(program), {768, 1024});
    ASSERT_TRUE(session.prepare());
    const plat::HostHooks hooks = session.hooks();
    hooks.launch();
    EXPECT_EQ(launch::runningSceneName(), "") << "the moves open the game, not the launch";
    frames(host, hooks, 60);
    ASSERT_TRUE(session.autoplay()->running());
    EXPECT_EQ(launch::runningSceneName(), "LegNailDoctorPlay");
    EXPECT_DOUBLE_EQ(hooks.frameDt(0.05), 1.0 / 60) << "whole frames while the moves play";
    EXPECT_EQ(hooks.hostWorkIn(), 0.0) << "the moves need every frame";
    EXPECT_EQ(hooks.ticksPerFrame(), 4);
    EXPECT_TRUE(told.empty());

    if (byKey)
      hooks.onKey();
    else
      hooks.interceptTouch(Phase::Began, 0, {384, 512});
    EXPECT_FALSE(session.autoplay()->running());
    EXPECT_EQ(told,
              std::vector<std::string>{"autoplay stopped in LegNailDoctorPlay; the game is yours"});
    EXPECT_EQ(hooks.ticksPerFrame(), 1);
    EXPECT_DOUBLE_EQ(hooks.frameDt(0.05), 0.05);
    hooks.onKey();  // a later key tells nothing more
    EXPECT_EQ(told.size(), 1u);
  }
}

TEST(Session, TheEndOfTheMovesIsToldOnce) {
  plat::HeadlessHost host;
  replay::Program program = withMoves("start levels\nwait 0.5\n");
  std::vector<std::string> told;
  program.tell = [&](const std::string& m) { told.push_back(m); };
  plat::Session session(std::move(program), {768, 1024});
  ASSERT_TRUE(session.prepare());
  const plat::HostHooks hooks = session.hooks();
  hooks.launch();
  frames(host, hooks, 120);
  EXPECT_EQ(told, std::vector<std::string>{"autoplay done in LevelScreen; the game is yours"});
}

}  // namespace
