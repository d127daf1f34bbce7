// The frame: pause, scene replacement and release, fades, timers in due order, the frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/assets/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

using namespace eng;

namespace {

// Drives the SceneManager singleton through a headless host and checks what scenes, actions,
// timers and touches do from frame to frame. A test builds a small node tree, runs it, moves
// virtual time with host.advance() or host.tick(), and then reads positions and counters; where
// the length of a frame matters it calls sm.tick() itself. The manager is shared by the whole
// process, while the host is made anew for each test. Callbacks capture locals by reference, so
// they must not fire after their test has returned.
struct SceneManagerTest : ::testing::Test {
  plat::HeadlessHost host;
  SceneManager& sm = SceneManager::instance();
};

TEST_F(SceneManagerTest, PauseStopsActionsAndTimersButNotInput) {
  Scene* scene = Scene::create();
  Node* n = Node::create();
  scene->addChild(n);
  sm.runWithScene(scene);
  int fired = 0, touches = 0;
  n->runAction(act::moveBy(1, {60, 0}));
  n->scheduleOnce([&](float) { ++fired; }, "once", 0.5f);
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) { ++touches; };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  host.advance(0.25);
  sm.pause();
  host.advance(2);
  host.tap({1, 1});
  // The move covers 60 units a second, so the 0.25 seconds before the pause give 15; the two
  // paused seconds add nothing.
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(touches, 1);
  sm.resume();
  // The timer keeps the time it had already counted: 0.25 before the pause and 0.3 now make 0.55,
  // past its 0.5.
  host.advance(0.3);
  EXPECT_EQ(fired, 1);
}

TEST_F(SceneManagerTest, ReplacingASceneReleasesTheOldTreeAndSilencesIt) {
  // The count covers every live node, so the test measures differences from this starting value.
  int before = Node::liveCount();
  Scene* first = Scene::create();
  Node* n = Node::create();
  first->addChild(n);
  for (int i = 0; i < 10; ++i) n->addChild(Node::create());
  sm.runWithScene(first);
  int calls = 0;
  n->runAction(act::sequence({act::delay(0.5f), act::call([&] { ++calls; })}));
  n->schedule([&](float) { ++calls; }, "tick", 0.1f);
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) { ++calls; };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  host.tick();
  // Twelve new nodes: the scene, n and its ten children.
  EXPECT_EQ(Node::liveCount(), before + 12);
  sm.replaceScene(Scene::create());
  host.tick();
  // One tick after the replacement only the new scene is left; the twelve old nodes are gone
  // although the test never frees them.
  EXPECT_EQ(Node::liveCount(), before + 1);
  // Long enough for the 0.5 second delay and the 0.1 second timer to have fired, had either
  // outlived its node. Before the replacement only one short frame ran, so calls was still 0.
  host.advance(1);
  host.tap({1, 1});
  EXPECT_EQ(calls, 0);
}

TEST_F(SceneManagerTest, ReplacingFromInsideACallbackOfTheOldScene) {
  Scene* first = Scene::create();
  Node* n = Node::create();
  first->addChild(n);
  sm.runWithScene(first);
  bool after = false;
  // The first step replaces the scene that owns the running sequence. The second step would follow
  // at once, so it shows whether the sequence really stops there.
  n->runAction(act::sequence(
      {act::call([&] { sm.replaceScene(Scene::create()); }), act::call([&] { after = true; })}));
  host.advance(0.1);
  EXPECT_FALSE(after);
  // Only the pointer is compared; the old scene may already be released, so first must not be
  // dereferenced.
  EXPECT_NE(sm.getRunningScene(), first);
}

TEST_F(SceneManagerTest, FadeRunsTheNewSceneAtOnceAndIgnoresTouches) {
  Scene* first = Scene::create();
  sm.runWithScene(first);
  host.tick();
  Scene* second = Scene::create();
  Node* n = Node::create();
  second->addChild(n);
  int touches = 0;
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) { ++touches; };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  n->runAction(act::moveBy(0.5f, {30, 0}));
  sm.replaceSceneWithFade(0.5f, second);
  // The new scene counts as running before any frame has passed; the fade only keeps the old one
  // beside it.
  EXPECT_EQ(sm.getRunningScene(), second);
  host.advance(0.1);
  EXPECT_EQ(sm.getOutgoingScene(), first);
  EXPECT_GT(sm.fadeOverlay(), 0);
  // The new scene's actions run during the fade: 30 units in 0.5 seconds is 60 a second, so 0.1
  // seconds gives 6.
  EXPECT_NEAR(n->getPositionX(), 6, 1e-3);
  host.tap({1, 1});
  EXPECT_EQ(touches, 0);
  // This brings the total to 0.6 seconds, past the 0.5 second fade, so the old scene is let go and
  // touches arrive again.
  host.advance(0.5);
  EXPECT_EQ(sm.getOutgoingScene(), nullptr);
  EXPECT_EQ(sm.fadeOverlay(), 0);
  host.tap({1, 1});
  EXPECT_EQ(touches, 1);
}

TEST_F(SceneManagerTest, AChangeThatNeedsAGroupStillOnItsWayWaitsForIt) {
  Scene* first = Scene::create();
  Node* n = Node::create();
  first->addChild(n);
  sm.runWithScene(first);
  int touches = 0;
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) { ++touches; };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  std::vector<std::string> in = {"a"};
  // The check reads the vector by reference, so adding a name later makes that group count as
  // arrived.
  sm.setGroupCheck([&](const std::string& g) { return std::count(in.begin(), in.end(), g) > 0; });
  int made = 0;
  // The pictures a scene loads as it is made come from the pages of the groups its change named.
  TextureCache& pictures = TextureCache::instance();
  std::string madeWith;
  auto make = [&] {
    ++made;
    // Records which groups the texture cache is set to at the moment the scene is made, as
    // "own/scene"; they must be switched before the factory runs.
    madeWith = pictures.groups().own + "/" + pictures.groups().scene;
    return Scene::create();
  };

  // Every group in: the scene is made and runs at once, as a plain replacement would.
  sm.replaceSceneWhenReady({.own = "a", .scene = "one"}, make);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(madeWith, "a/one");
  EXPECT_TRUE(sm.heldGroups().empty());
  // Puts the first scene back before any frame has run since it was replaced, so its node and
  // touch listener can serve the next part.
  sm.replaceScene(first);
  host.tick();

  // One group missing: nothing is made, the old scene goes on with its pages but takes no
  // touches.
  sm.replaceSceneWhenReady({.shared = {"a"}, .own = "b"}, make, 0.5f);
  host.advance(1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(sm.getRunningScene(), first);
  // The list names all groups the change asked for, shared before own, and not just the missing
  // one: "a" is already in.
  EXPECT_EQ(sm.heldGroups(), (std::vector<std::string>{"a", "b"}));
  // The cache stays on the old scene's groups while the change is held, since that scene may still
  // load pictures.
  EXPECT_EQ(pictures.groups().own, "a");
  host.tap({1, 1});
  EXPECT_EQ(touches, 0);

  // The group arrives: the next tick makes the scene, with its fade.
  in.push_back("b");
  host.tick();
  EXPECT_EQ(made, 2);
  // The change gave no scene name, so nothing follows the slash.
  EXPECT_EQ(madeWith, "b/");
  EXPECT_NE(sm.getRunningScene(), first);
  // A single tick is far shorter than the 0.5 second fade handed over with the held change, so the
  // fade must still be running.
  EXPECT_TRUE(sm.inTransition());
  EXPECT_TRUE(sm.heldGroups().empty());
}

TEST_F(SceneManagerTest, ALaterSceneChangeDropsAHeldOne) {
  sm.runWithScene(Scene::create());
  // A check that always says no keeps the next change held until something drops it.
  sm.setGroupCheck([](const std::string&) { return false; });
  int made = 0;
  sm.replaceSceneWhenReady({.own = "x"}, [&] {
    ++made;
    return Scene::create();
  });
  Scene* now = Scene::create();
  sm.replaceScene(now);
  // Removes the refusing check, so a change that was still held would no longer be kept back by
  // it.
  sm.setGroupCheck({});
  host.advance(0.5);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(sm.getRunningScene(), now);
  EXPECT_TRUE(sm.heldGroups().empty());
}

TEST_F(SceneManagerTest, ACancelledHeldChangeIsNeverMadeAndTheSceneTakesTouchesAgain) {
  Scene* first = Scene::create();
  Node* n = Node::create();
  first->addChild(n);
  sm.runWithScene(first);
  int touches = 0;
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) { ++touches; };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  bool in = false;
  sm.setGroupCheck([&](const std::string&) { return in; });
  int made = 0;
  sm.replaceSceneWhenReady({.own = "x"}, [&] {
    ++made;
    return Scene::create();
  });
  // While a change is held the scene on screen gets no touches; the same tap after the cancel
  // shows that they return.
  host.tap({1, 1});
  EXPECT_EQ(touches, 0);

  sm.cancelHeldChange();
  EXPECT_TRUE(sm.heldGroups().empty());
  host.tap({1, 1});
  EXPECT_EQ(touches, 1);
  in = true;  // the group arriving later changes nothing
  host.advance(0.5);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(sm.getRunningScene(), first);
}

TEST_F(SceneManagerTest, TimersFireInTheOrderTheyFallDue) {
  Scene* scene = Scene::create();
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  sm.runWithScene(scene);
  std::vector<std::string> order;
  // All fall due within one long frame; they must fire by due time, not by creation.
  a->scheduleOnce([&](float) { order.push_back("a0.3"); }, "x", 0.3f);
  b->scheduleOnce([&](float) { order.push_back("b0.1"); }, "y", 0.1f);
  // The last argument is the number of repeats after the first firing, so 1 gives two calls, due
  // at 0.14 and 0.28.
  a->schedule([&](float) { order.push_back("a-every0.14"); }, "z", 0.14f, 1);
  // Ticks the manager directly to get one frame of 0.5 seconds; host.advance would spread the time
  // over many frames and hide an ordering mistake.
  sm.tick(0.5f);
  // The due times are 0.1, 0.14, 0.28 and 0.3, so timers of both nodes interleave and the repeat
  // comes before a's one-shot.
  EXPECT_EQ(order, (std::vector<std::string>{"b0.1", "a-every0.14", "a-every0.14", "a0.3"}));
  // Rescheduling a key replaces it; unscheduling drops it.
  order.clear();
  a->scheduleOnce([&](float) { order.push_back("first"); }, "k", 0.1f);
  a->scheduleOnce([&](float) { order.push_back("second"); }, "k", 0.2f);
  b->scheduleOnce([&](float) { order.push_back("gone"); }, "g", 0.1f);
  b->unschedule("g");
  host.advance(0.5);
  EXPECT_EQ(order, std::vector<std::string>{"second"});
}

TEST_F(SceneManagerTest, EveryFrameTimersFireInEveryFrameWhateverItsLength) {
  Scene* scene = Scene::create();
  sm.runWithScene(scene);
  int frames = 0;
  // An interval of 0 means once per frame, without any time to wait out.
  scene->schedule([&](float) { ++frames; }, "each", 0);
  // A window host's frames vary: a shorter frame after a longer one must not be skipped.
  const float lengths[] = {0.017f, 0.016f, 0.020f, 0.015f, 0.017f, 0.010f};
  for (float dt : lengths) sm.tick(dt);
  EXPECT_EQ(frames, 6);
}

TEST_F(SceneManagerTest, IntervalTimersKeepTheirRhythmOnTheVirtualClock) {
  Scene* scene = Scene::create();
  Node* a = Node::create();
  scene->addChild(a);
  sm.runWithScene(scene);
  int ticks = 0;
  a->schedule([&](float) { ++ticks; }, "t", 0.1f);
  host.advance(5.1);
  // At 60 frames a second 5.1 seconds are 306 frames and 0.1 seconds are 6, so 51 firings fit. The
  // last is due right at the end, so rounding that adds up would lose it.
  EXPECT_EQ(ticks, 51);
}

TEST_F(SceneManagerTest, StoppedFrameLoopStopsEverything) {
  Scene* scene = Scene::create();
  Node* a = Node::create();
  scene->addChild(a);
  sm.runWithScene(scene);
  a->runAction(act::moveBy(1, {60, 0}));
  sm.stopAnimation();
  host.advance(1);
  EXPECT_EQ(a->getPositionX(), 0);
  sm.startAnimation();
  host.advance(1);
  EXPECT_NEAR(a->getPositionX(), 60, 1e-3);
}

TEST_F(SceneManagerTest, ViewMapsPixelsOntoTheDesignSpace) {
  sm.setView(View::create("t", {1080, 1920}));
  sm.getView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  EXPECT_EQ(sm.getWinSize(), Size(768, 1024));
  // Pixels count down from the top and design units up from the bottom: x is 540 * 768 / 1080 =
  // 384, and pixel row 0 is the top edge, 1024.
  Vec2 p = sm.convertToGL({540, 0});
  EXPECT_NEAR(p.x, 384, 1e-3);
  EXPECT_NEAR(p.y, 1024, 1e-3);
  // ExactFit scales each axis by itself: 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875. The
  // rectangle's top is at 837, which leaves 187 units above it, and 187 * 1.875 = 350.625.
  Rect r = sm.getView()->convertRectToScreen({33, 737, 100, 100});
  EXPECT_NEAR(r.minX(), 46.40625, 1e-3);
  EXPECT_NEAR(r.minY(), 350.625, 1e-3);
  EXPECT_NEAR(r.size.width, 140.625, 1e-3);
  EXPECT_NEAR(r.size.height, 187.5, 1e-3);
}

}  // namespace

namespace {
TEST_F(SceneManagerTest, WhatATouchStartsCountsFromItsFrameAndStepsFromTheNext) {
  Scene* scene = Scene::create();
  Node* n = Node::create();
  n->setContentSize({100, 100});
  scene->addChild(n);
  sm.runWithScene(scene);
  bool fired = false;
  auto l = TouchListenerAllAtOnce::create();
  l->onTouchesBegan = [&](const Touches&) {
    n->runAction(act::moveBy(0.5f, {30, 0}));
    n->scheduleOnce([&](float) { fired = true; }, "after", 0.5f);
  };
  sm.dispatcher().addListenerWithSceneGraphPriority(l, n);
  host.touchDown({10, 10});  // the frame of the touch: nothing moves yet
  EXPECT_EQ(n->getPositionX(), 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  // After 29 of the 30 frames that 0.5 seconds take, the move is near 29 and the timer is one
  // frame short.
  host.advance(29 / 60.0);
  EXPECT_LT(n->getPositionX(), 30);
  EXPECT_FALSE(fired);
  host.tick();  // 30 frames after the touch: the move arrives and the timer fires after it
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  EXPECT_TRUE(fired);
}
}  // namespace

TEST_F(SceneManagerTest, SecondsUntilWorkTellsAStillHostHowLongItMaySleep) {
  Scene* scene = Scene::create();
  Node* n = Node::create();
  scene->addChild(n);
  sm.runWithScene(scene);
  host.tick();
  EXPECT_TRUE(std::isinf(sm.secondsUntilWork()));  // nothing but input can change anything

  n->scheduleOnce([](float) {}, "later", 0.5f);
  host.advance(0.2);
  // The timer was set for 0.5 seconds and 0.2 have passed, so a host may sleep for the remaining
  // 0.3.
  EXPECT_NEAR(sm.secondsUntilWork(), 0.3, 1e-3);
  sm.pause();
  EXPECT_TRUE(std::isinf(sm.secondsUntilWork()));  // paused timers wait for input
  sm.resume();

  n->runAction(act::delay(2));
  EXPECT_EQ(sm.secondsUntilWork(), 0);  // a running action needs every frame
  n->stopAllActions();
  n->scheduleUpdate();
  host.tick();
  EXPECT_EQ(sm.secondsUntilWork(), 0);  // so does an every-frame timer
  n->unscheduleUpdate();
  // About 0.3 seconds were left on "later", so this passes its due time and leaves nothing
  // scheduled.
  host.advance(0.5);  // "later" has fired
  EXPECT_TRUE(std::isinf(sm.secondsUntilWork()));

  // One long tick across a sleep fires the timer exactly once, as frames would have.
  int fired = 0;
  n->scheduleOnce([&](float) { ++fired; }, "once", 1.0f);
  host.tick();
  EXPECT_NEAR(sm.secondsUntilWork(), 1.0 - 1.0 / 60, 1e-3);
  // Sleeps exactly as long as the manager said it may; the value is narrowed to float, and the
  // timer must still fire in this tick and not one frame later.
  sm.tick(static_cast<float>(sm.secondsUntilWork()));
  EXPECT_EQ(fired, 1);
}
