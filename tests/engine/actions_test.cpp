// Action timing, easing curves, compositions and stopping from inside a callback.
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

using namespace eng;

namespace {

// Drives actions on a node by ticking a headless host, so time moves only when a test asks for it.
// The fixture puts the node in a running scene before each test, because actions do not advance
// outside one. Sixty ticks make one second, which turns the durations below into exact tick
// counts: a test starts an action, ticks on, then compares the node's state, the callbacks made
// and the number of actions still running.
struct ActionsTest : ::testing::Test {
  plat::HeadlessHost host;
  Scene* scene = nullptr;
  Node* node = nullptr;
  void SetUp() override {
    scene = Scene::create();
    node = Node::create();
    scene->addChild(node);
    SceneManager::instance().runWithScene(scene);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host.tick();
  }
};

TEST_F(ActionsTest, MoveToTakesItsDurationFromTheFrameAfterItRuns) {
  node->runAction(act::moveTo(1.0f, {60, 0}));
  EXPECT_EQ(node->getPositionX(), 0);
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// backOut mirrors backIn, as 1 - backIn(1 - t): at the middle 1 - (-0.0876975) = 1.0876975. Values
// below 0 or above 1 are the intended overshoot, so curve results must not be clamped.
TEST_F(ActionsTest, EasingCurvesMatchKnownValues) {
  struct Case {
    float (*f)(float);
    float t, want;
  };
  const Case cases[] = {
      {ease::backIn, 0, 0},
      {ease::backIn, 1, 1},
      {ease::backIn, 0.5f, -0.0876975f},
      {ease::backOut, 0, 0},
      {ease::backOut, 1, 1},
      {ease::backOut, 0.5f, 1.0876975f},
      {ease::backInOut, 0.5f, 0.5f},
      {ease::backInOut, 0.25f, -0.0996818f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.f(c.t), c.want, 1e-5) << "t=" << c.t;
  EXPECT_NEAR(ease::elasticInOut(0.5f, 0.3f), 0.5f, 1e-5);
  EXPECT_EQ(ease::elasticInOut(0, 0.3f), 0);
  EXPECT_EQ(ease::elasticInOut(1, 0.3f), 1);
  // Elastic overshoots past 1 shortly after the middle.
  float peak = 0;
  for (float t = 0.5f; t <= 1; t += 0.01f) peak = std::max(peak, ease::elasticInOut(t, 0.3f));
  EXPECT_GT(peak, 1.0f);
}

TEST_F(ActionsTest, ZeroLengthActionsInASequenceAllRunInOneStep) {
  std::vector<int> order;
  node->runAction(
      act::sequence({act::call([&] { order.push_back(1); }), act::place({5, 5}), act::delay(0),
                     act::hide(), act::call([&] { order.push_back(2); })}));
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(node->getPosition(), Vec2(5, 5));
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// With a duration of 0 there is no fraction of elapsed time to work out, so the jump has to go
// straight to its target.
TEST_F(ActionsTest, SpawnOfInstantsAndAJumpWithoutDurationArriveAtOnce) {
  node->runAction(act::spawn({act::jumpTo(0, {40, 50}, 30, 2), act::scaleTo(0, 2)}));
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(40, 50));
  EXPECT_EQ(node->getScaleX(), 2);
}

TEST_F(ActionsTest, SequenceCarriesLeftOverTimeIntoTheNextAction) {
  node->runAction(act::sequence({act::moveBy(0.5f, {30, 0}), act::moveBy(0.5f, {0, 30})}));
  // 45 ticks are 0.75 s: the first move takes 0.5 s and the second gets 0.25 s, half of its 30
  // units. A tick lost at the handover would leave Y at 14.
  frames(45);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 15, 1e-3);
}

TEST_F(ActionsTest, CountedRepeatRunsExactlyThatManyTimes) {
  int calls = 0;
  node->runAction(act::repeat(act::sequence({act::delay(0.1f), act::call([&] { ++calls; })}), 3));
  // Three rounds of 0.1 s need about 18 ticks; the other ticks would show a fourth round.
  frames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsCountingAsRunning) {
  int calls = 0;
  node->runAction(
      act::repeatForever(act::sequence({act::delay(0.5f), act::call([&] { ++calls; })})));
  // Four rounds of 0.5 s end at tick 120; one more tick leaves room for float rounding.
  frames(121);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  // A zero-length body runs once per frame, not in an endless loop.
  node->stopAllActions();
  int zero = 0;
  node->runAction(act::repeatForever(act::call([&] { ++zero; })));
  frames(3);
  EXPECT_EQ(zero, 3);
}

TEST_F(ActionsTest, StoppingAllActionsFromInsideACallbackEndsThemAtOnce) {
  bool after = false;
  node->runAction(act::moveBy(1.0f, {100, 0}));
  // The callback removes the very sequence that is calling it, so the sequence must survive until
  // the call returns and then not go on to its next step.
  node->runAction(act::sequence({act::delay(0.1f), act::call([&] { node->stopAllActions(); }),
                                 act::call([&] { after = true; })}));
  frames(10);
  float x = node->getPositionX();
  frames(30);
  EXPECT_FALSE(after);
  EXPECT_EQ(node->getPositionX(), x);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, FadeRotateScaleAndProgressReachTheirTargets) {
  node->runAction(
      act::spawn({act::fadeTo(0.5f, 0), act::rotateTo(0.5f, 270), act::scaleTo(0.5f, 0.5f, 2)}));
  frames(30);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_NEAR(node->getRotation(), -90, 1e-3);  // the short way round
  EXPECT_EQ(node->getScaleX(), 0.5f);
  EXPECT_EQ(node->getScaleY(), 2);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneWait) {
  Node* loose = Node::create();
  // The node has no parent yet, so this reference keeps it alive while the host ticks; the release
  // at the end pairs with it.
  loose->retain();
  loose->runAction(act::moveBy(0.1f, {10, 0}));
  // Over three times the 6 ticks the move needs, yet none of that time may count.
  frames(20);
  EXPECT_EQ(loose->getPositionX(), 0);
  scene->addChild(loose);
  frames(7);
  EXPECT_NEAR(loose->getPositionX(), 10, 1e-3);
  loose->release();
}

}  // namespace

namespace {
TEST_F(ActionsTest, TheLastStepLandsExactlyOnTheEndValue) {
  node->setScale(0.7f);
  node->runAction(act::scaleTo(1.0f, 0));
  // Sixty added float ticks may not sum to exactly 1, so the last step has to set the end value
  // itself; a tiny leftover scale would fail the exact comparison.
  frames(60);
  EXPECT_EQ(node->getScaleX(), 0.0f);
  EXPECT_EQ(node->getBoundingBox().size.width, 0.0f);
}
}  // namespace
