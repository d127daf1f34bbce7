// The hint overlay: the hand's slide and press, the bobbing arrows, and hiding.
#include <gtest/gtest.h>

#include "game/play/hint.h"
#include "play_fixture.h"

namespace {

// Where hidden hints are parked. The arrows' y is ten times the hand's, so the two points are not
// interchangeable.
constexpr eng::Vec2 kHandAway{100000, 100000};
constexpr eng::Vec2 kArrowAway{100000, 1000000};

// Puts a hint overlay alone in an empty scene, so no level timer can show or hide hints while a
// test watches them.
class HintTest : public PlayFixture {
 protected:
  void SetUp() override {
    auto* scene = run(eng::Scene::create());
    hint = Hint::create();
    ASSERT_NE(hint, nullptr);
    scene->addChild(hint, 90);
  }
  // Arrows are numbered from 1 as in the hint calls, while the array starts at 0: arrow(15) is
  // arrowHints[14]. The number is not checked.
  eng::Sprite* arrow(int n) { return hint->arrowHints[n - 1]; }
  Hint* hint = nullptr;
};

TEST_F(HintTest, CreationPutsSixteenSpritesFarOffScreen) {
  // One hand and fifteen arrows. The hand is child 0, so arrow n is also child n.
  ASSERT_EQ(hint->getChildren().size(), 16u);
  EXPECT_EQ(hint->getChildren()[0], hint->handHint);
  EXPECT_EQ(hint->handHint->getName(), "handHint");
  EXPECT_EQ(hint->handHint->pictureName(), "pointing_hand.png");
  // The picture's top left corner lies on the point a hint is given.
  EXPECT_EQ(hint->handHint->getAnchorPoint(), eng::Vec2(0, 1));
  EXPECT_EQ(hint->handHint->getPosition(), kHandAway);
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(hint->getChildren()[static_cast<std::size_t>(n)], arrow(n));
    EXPECT_EQ(arrow(n)->getName(), "arrowHints[" + std::to_string(n) + "]");
    EXPECT_EQ(arrow(n)->pictureName(), "arrow_Hint.png");
    EXPECT_EQ(arrow(n)->getRotation(), -90);
    EXPECT_EQ(arrow(n)->getAnchorPoint(), eng::Vec2(0, 0.5f));
    // New arrows wait at a different point from the one hiding sends them to, so kArrowAway would
    // fail here.
    EXPECT_EQ(arrow(n)->getPosition(), eng::Vec2(500000, 500000));
  }
}

TEST_F(HintTest, ArrowBobsTwentyPointsAndRestartsWhereTheLastCallSays) {
  hint->ShowMultiArrowHint(3, {100, 200});
  // The position is read after a frame has run, since the arrow is placed by its action.
  host.tick();
  EXPECT_EQ(arrow(3)->getPositionX(), 100);
  host.advance(1.0);
  // One round takes 2 s: 20 points up in the first second, back down in the second.
  EXPECT_NEAR(arrow(3)->getPositionY(), 220, 0.5f);
  host.advance(1.0);
  EXPECT_NEAR(arrow(3)->getPositionY(), 200, 0.5f);

  hint->ShowMultiArrowHint(3, {300, 400});
  // If the old action were kept, the count would be 2 and both would move the same arrow.
  EXPECT_EQ(arrow(3)->getNumberOfRunningActions(), 1) << "the old bobbing was stopped";
  host.tick();
  EXPECT_EQ(arrow(3)->getPositionX(), 300);
  EXPECT_NEAR(arrow(3)->getPositionY(), 400, 0.5f);
  host.advance(10.0);  // for ever
  EXPECT_EQ(arrow(3)->getNumberOfRunningActions(), 1);
  EXPECT_EQ(arrow(3)->getPositionX(), 300);
}

TEST_F(HintTest, ShowArrowHintDrivesArrowFifteenAndIgnoresItsFirstArgument) {
  hint->ShowArrowHint(5.0f, {50, 60});
  host.tick();
  EXPECT_EQ(arrow(15)->getPositionX(), 50) << "starts at once, whatever the first argument";
  // Both calls drive the same arrow, so the later one takes it over and one action remains.
  hint->ShowMultiArrowHint(15, {70, 80});
  host.tick();
  EXPECT_EQ(arrow(15)->getPositionX(), 70);
  EXPECT_EQ(arrow(15)->getNumberOfRunningActions(), 1);
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(arrow(n)->getNumberOfRunningActions(), 0);
}

TEST_F(HintTest, PressHintPulsesTheHandOnTheSpot) {
  hint->pressHint(0, {200, 300});
  host.tick();
  EXPECT_EQ(hint->handHint->getPosition(), eng::Vec2(200, 300));
  host.advance(0.5);
  // A round takes 1 s: down to 0.9 in the first half, back to 1.0 in the second.
  EXPECT_NEAR(hint->handHint->getScaleX(), 0.9f, 0.01f);
  EXPECT_NEAR(hint->handHint->getScaleY(), 0.9f, 0.01f);
  host.advance(0.5);
  EXPECT_NEAR(hint->handHint->getScaleX(), 1.0f, 0.01f);
  host.advance(30.0);
  EXPECT_EQ(hint->handHint->getNumberOfRunningActions(), 1) << "a million rounds";
}

TEST_F(HintTest, OneWayHintSlidesInTwoSecondsAndJumpsBack) {
  hint->OneWayHint(0, {100, 100}, {300, 500});
  host.tick();  // placed, and already one frame along
  // The slide covers 200 by 400 points in 120 frames, about 1.7 by 3.3 a frame. The tolerances of
  // 2 and 4 allow for that one frame.
  EXPECT_NEAR(hint->handHint->getPositionX(), 100, 2.0f);
  EXPECT_NEAR(hint->handHint->getPositionY(), 100, 4.0f);
  host.advance(1.0);
  EXPECT_NEAR(hint->handHint->getPositionX(), 200, 2.0f);
  EXPECT_NEAR(hint->handHint->getPositionY(), 300, 4.0f);
  // One frame less than a second, because the first tick already counted: 1 + 60 + 59 = 120
  // frames, the full 2 s.
  host.advance(1.0 - 1.0 / 60);
  EXPECT_NEAR(hint->handHint->getPositionX(), 300, 0.5f);
  host.advance(2.0 / 60);
  // Two frames into the next slide the hand is near x = 103.
  EXPECT_LT(hint->handHint->getPositionX(), 110) << "jumped back and started again";
}

TEST_F(HintTest, HandShowsAfterItsDelay) {
  hint->pressHint(0.5f, {200, 300});
  host.advance(0.4);
  // 0.4 s is inside the 0.5 s delay, so the hand is still parked; at 0.6 s it is in place.
  EXPECT_EQ(hint->handHint->getPosition(), kHandAway);
  host.advance(0.2);
  EXPECT_EQ(hint->handHint->getPosition(), eng::Vec2(200, 300));
}

TEST_F(HintTest, HideStopsAndParksEverything) {
  // Hiding must also work on arrows that were never shown, moving them from their starting point
  // to the parking spot.
  hint->HideAllHints();  // nothing showing: everything just parks
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(arrow(n)->getPosition(), kArrowAway);
    EXPECT_EQ(arrow(n)->getNumberOfRunningActions(), 0);
  }
  EXPECT_EQ(hint->handHint->getPosition(), kHandAway);
  EXPECT_EQ(hint->handHint->getNumberOfRunningActions(), 0);

  hint->ShowMultiArrowHint(1, {10, 10});
  hint->ShowMultiArrowHint(2, {20, 20});
  hint->pressHint(0, {30, 30});
  // Lets all three hints get moving, so the hiding has running actions to stop.
  host.advance(0.3);
  hint->HideMultiArrowHint(1);
  EXPECT_EQ(arrow(1)->getPosition(), kArrowAway);
  EXPECT_EQ(arrow(1)->getNumberOfRunningActions(), 0);
  EXPECT_EQ(arrow(2)->getNumberOfRunningActions(), 1) << "the others keep bobbing";

  hint->HideAllHints();
  // An action left running would have pulled its sprite back into view within this second.
  host.advance(1.0);
  EXPECT_EQ(arrow(2)->getPosition(), kArrowAway);
  EXPECT_EQ(hint->handHint->getPosition(), kHandAway);
  EXPECT_EQ(hint->handHint->getNumberOfRunningActions(), 0);
}

TEST_F(HintTest, ArrowNumbersOutsideOneToFifteenAreIgnored) {
  // Just below and just above the range, and a negative number. As n - 1 they would index -1, 15
  // and -2, all outside the fifteen arrows, so both calls must return before touching the array.
  for (int n : {0, 16, -1}) {
    hint->ShowMultiArrowHint(n, {10, 10});
    hint->HideMultiArrowHint(n);
  }
  host.tick();
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(arrow(n)->getNumberOfRunningActions(), 0);
}

}  // namespace
