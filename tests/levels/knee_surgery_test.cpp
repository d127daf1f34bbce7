// The knee surgery level's three scenes at their edges: what a touch may and may not do in
// each step, the hand-overs between the scenes and the icon ad of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/bridge/registry.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"
#include "knee_surgery_fixture.h"

namespace {

using Knee = KneeSurgeryFixture;
constexpr eng::Vec2 kTray = KneeSurgeryFixture::kTray;
constexpr eng::Vec2 kHighTray = KneeSurgeryFixture::kHighTray;
// Points into the fixture's array, whose entry 0 is an empty filler, so that button k is
// `kButtons[k]`.
constexpr const eng::Vec2* kButtons = KneeSurgeryFixture::kButtons;

// ---------------------------------------------------------------------------------------------
// The first view

TEST_F(Knee, LeavesGoOnlyOnceAndBothBeforeTheCloth) {
  startView1At(1);
  EXPECT_TRUE(arrowShown(view1, 1));
  EXPECT_TRUE(arrowShown(view1, 2));
  host.tap({631, 730});
  EXPECT_EQ(view1->leaves[1]->getTag(), 10);
  EXPECT_FALSE(arrowShown(view1, 1));
  // Flying, and later gone: the same spot takes no second tap.
  host.advance(0.5);
  // The leaf is in flight here, so this tap goes to where it is now; the later one goes to the
  // spot it left. The sound count of 1 below shows that neither counted as a second pick.
  host.tap(view1->leaves[1]->getPosition());
  host.advance(2.0);
  host.tap({631, 730});
  EXPECT_EQ(played("put_sfx.mp3"), 1);
  // The cloth button does nothing while a leaf is left.
  host.touchDown(kButtons[1]);
  EXPECT_FALSE(view1->toolHeld);
  host.touchUp();
  EXPECT_EQ(view1->step, 1);

  host.tap({457, 671});
  EXPECT_EQ(view1->step, 2);
  // Long enough for the hint of the new step to start, which pulses the icon instead of showing an
  // arrow.
  host.advance(0.6);
  EXPECT_GT(view1->toolIcons[1]->getNumberOfRunningActions(), 0) << "the cloth icon pulses";
  host.touchDown(kButtons[1]);
  EXPECT_TRUE(view1->toolHeld);
  EXPECT_FALSE(view1->toolIcons[1]->isVisible());
  EXPECT_EQ(view1->clothTool->getPosition(), view1->toolIcons[1]->getPosition());
  // The held cloth takes over from the hidden icon at the icon's own place, and the button centre
  // is kept as the point to return to.
  EXPECT_EQ(view1->toolHome, (eng::Vec2{95, 725}));
}

TEST_F(Knee, OneClothMoveFadesEverySpotWhoseCentreItsBoxHolds) {
  startView1At(2);
  // A single move, so the opacities below show the effect of exactly one wipe: 255 - 3 = 252.
  press(kButtons[1], {590, 562}, 1);
  // The cloth's box holds the centres of spots 1 to 4, not 5.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(view1->dirtSpots[k]->getOpacity(), 252) << k;
  EXPECT_EQ(view1->dirtSpots[5]->getOpacity(), 255);
  // Progress is the opacity removed so far out of the total of the eight spots: four spots lost 3
  // each, so 12 of 8 * 255 = 2040, about 0.59 percent.
  EXPECT_NEAR(view1->gamePanel->progressFront->getPercentage(), 12.0f / 2040 * 100, 1e-3);
  host.touchMove({591, 562});
  // The second wipe takes another 3, 252 to 249, while the sound started by the first is still
  // counted once.
  EXPECT_EQ(view1->dirtSpots[1]->getOpacity(), 249);
  EXPECT_EQ(played("towel_face_clean.mp3"), 1) << "the timed sound does not pile up";
}

TEST_F(Knee, SprayMarksOneWoundPerHalfSecondAndLeavesThemOpaque) {
  startView1At(3);
  // Offset from the finger to the nozzle. Subtracting it from a wound's position gives the finger
  // point that puts the nozzle on that wound.
  eng::Vec2 nozzle{30, 95};
  press(kButtons[2], view1->wounds[1]->getPosition() - nozzle, 1);
  EXPECT_EQ(view1->wounds[1]->getTag(), 100);
  EXPECT_TRUE(view1->sprayParticle->isActive());
  // Straight onto wound 3 within the half second: nothing.
  host.touchMove(view1->wounds[3]->getPosition() - nozzle);
  EXPECT_EQ(view1->wounds[3]->getTag(), 0);
  host.advance(0.55);
  // One point to the side of the last touch, so the finger really changes position while the
  // nozzle stays on wound 3.
  host.touchMove(view1->wounds[3]->getPosition() - nozzle + eng::Vec2{1, 0});
  EXPECT_EQ(view1->wounds[3]->getTag(), 100);
  EXPECT_EQ(played("spraySound.mp3"), 2);
  // Spraying sets the tag and leaves the opacity alone. Wound 2 is still unmarked, so the step
  // stays at 3.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(view1->wounds[k]->getOpacity(), 255);
  EXPECT_EQ(view1->step, 3);
}

TEST_F(Knee, KeysMustBePressedInOrderAndNotWhileThePhoneIsBusy) {
  startView1At(5);
  host.tap(kButtons[4]);
  EXPECT_EQ(view1->step, 6);
  EXPECT_EQ(played("pop_up_open.mp3"), 1);
  // Still opening: the 9 key does nothing.
  host.tap({542, 281});
  // `keyIndex` is the place of the next key expected: 1 for the 9, 2 and 3 for the two 1s, 4 for
  // the call key. An unchanged index therefore means the tap was refused.
  EXPECT_EQ(view1->keyIndex, 1);
  host.advance(0.6);
  EXPECT_TRUE(handHintShown(view1)) << "the hand presses the 9 key";

  host.tap({303, 407});  // the 1 key before the 9
  EXPECT_EQ(view1->keyIndex, 1);
  host.tap({542, 281});
  EXPECT_EQ(view1->keyIndex, 2);
  EXPECT_EQ(view1->dialLabel->getString(), "9");
  host.tap({303, 407});  // within the 0.1 s after a digit
  EXPECT_EQ(view1->keyIndex, 2);
  host.advance(0.1);
  host.tap({303, 407});
  host.advance(0.1);
  host.tap({404, 541});  // the call key before the second 1
  EXPECT_EQ(view1->keyIndex, 3);
  host.tap({303, 407});  // the 1 key again: the same rectangle
  EXPECT_EQ(view1->dialLabel->getString(), "911");
  // One sound for each accepted digit; the refused taps above added none.
  EXPECT_EQ(played("put_sfx.mp3"), 3);
  host.advance(0.1);

  host.tap({404, 541});
  EXPECT_EQ(view1->step, 7);
  // 1.9 and then 0.2 seconds bracket the two-second delay: the first check falls just before the
  // fade, the second just after it.
  host.advance(1.9);
  EXPECT_EQ(running<KneeSurgeryCharView1>(), view1) << "two seconds before the fade";
  host.advance(0.2);
  EXPECT_NE(running<KneeSurgeryCharView2>(), nullptr);
}

// Comparing the running scene with the started object, not just its class, would also catch a
// restart of the same scene.
TEST_F(Knee, BackKeyDoesNothingInAnyOfTheThreeScenes) {
  startView1At(1);
  host.back();
  host.tick();
  EXPECT_EQ(running<KneeSurgeryCharView1>(), view1);
  view2 = start<KneeSurgeryCharView2>();
  host.back();
  host.tick();
  EXPECT_EQ(running<KneeSurgeryCharView2>(), view2);
  surgery = start<KneeSurgeryPlay>();
  host.back();
  host.tick();
  EXPECT_EQ(running<KneeSurgeryPlay>(), surgery);
}

// A release in the first view: the tool flies back to its button and off screen, the icon
// comes back at its resting scale and pulses again.
class KneeView1Release : public KneeSurgeryFixture, public ::testing::WithParamInterface<int> {};

TEST_P(KneeView1Release, ParksTheToolAndBringsTheIconBack) {
  int s = GetParam();
  startView1At(s);
  // Buttons are numbered one below their steps: step 2 uses button 1 (cloth), step 3 button 2
  // (spray) and step 4 button 3 (alcohol).
  eng::Sprite* icon = view1->toolIcons[s - 1];
  eng::Sprite* tool = s == 2 ? view1->clothTool : s == 3 ? view1->sprayTool : view1->alcoholTool;
  press(kButtons[s - 1], {700, 900}, 10);
  ASSERT_TRUE(view1->toolHeld);
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  // Two waits bracket the flight home: at 0.3 seconds the icon is still hidden, and by 0.6 the
  // tool is parked off screen and the icon is back.
  host.advance(0.3);
  EXPECT_FALSE(icon->isVisible());
  host.advance(0.3);
  EXPECT_EQ(tool->getPosition(), (eng::Vec2{1000, 10000}));
  EXPECT_TRUE(icon->isVisible());
  EXPECT_GT(icon->getNumberOfRunningActions(), 0) << "the hint pulses the icon again";
  // The start values lie outside the expected range, so the first sample replaces both. The 70
  // frames must cover a full pulse, which swings between 0.8 and 80 percent of it, 0.64; an icon
  // left at another scale would miss these ends.
  float low = 1, high = 0;
  for (int i = 0; i < 70; ++i) {
    host.tick();
    low = std::min(low, icon->getScaleX());
    high = std::max(high, icon->getScaleX());
  }
  EXPECT_NEAR(low, 0.64f, 0.01f);
  EXPECT_NEAR(high, 0.8f, 0.01f);
  host.touchDown(kButtons[s - 1]);
  EXPECT_TRUE(view1->toolHeld) << "picked again";
}

// The steps of the first view that drag a tool from a button; step 1 taps leaves, and steps 5 and
// 6 tap the phone.
INSTANTIATE_TEST_SUITE_P(DragSteps, KneeView1Release, ::testing::Values(2, 3, 4));

// ---------------------------------------------------------------------------------------------
// The second view

TEST_F(Knee, HeldStethoscopeHangsBelowTheFingerAndItsOwnBoxFindsTheHeart) {
  startView2At(1);
  EXPECT_TRUE(handHintShown(view2));
  host.touchDown(kHighTray);
  ASSERT_TRUE(view2->toolHeld);
  // The tool hangs 350 below the finger: 150 - 350 = -200, which is below the screen until the
  // finger moves up.
  EXPECT_EQ(view2->heartTool->getPosition(), (eng::Vec2{384, -200}));
  EXPECT_TRUE(arrowShown(view2, 15));
  // The finger over the heart point is not enough: the stethoscope is 350 lower.
  host.drag({432, 499}, 10);
  EXPECT_TRUE(view2->toolHeld);
  // Now the stethoscope is at 849 - 350 = 499, on the heart point. The step ends during the drag,
  // without a release.
  host.drag({432, 849}, 10);
  EXPECT_FALSE(view2->toolHeld);
  EXPECT_EQ(view2->step, 2);
  EXPECT_EQ(played("A_heart_beat.mp3"), 1);
}

TEST_F(Knee, ReleasedGaugeGoesOutOfSightAndTheCuffComesBackToBePickedAgain) {
  startView2At(2);
  host.touchDown(kHighTray);
  ASSERT_TRUE(view2->toolHeld);
  // Picking up the cuff swaps it for the gauge: the cuff is hidden and the gauge goes under the
  // finger. A release has to undo both, which the checks below follow.
  EXPECT_FALSE(view2->pressureTool->isVisible());
  EXPECT_EQ(view2->pressureGauge->getPosition(), kHighTray);
  host.drag({600, 400}, 5);
  host.touchUp();
  host.advance(0.2);
  host.touchDown(kHighTray);  // the cuff is not back yet
  EXPECT_FALSE(view2->toolHeld);
  host.touchUp();
  host.advance(0.4);
  // The gauge's parking place, far off screen. The cuff must be visible again before a touch on
  // the tray can pick it.
  EXPECT_EQ(view2->pressureGauge->getPosition(), (eng::Vec2{121212, 212}));
  EXPECT_TRUE(view2->pressureTool->isVisible());
  host.touchDown(kHighTray);
  EXPECT_TRUE(view2->toolHeld);
  host.drag({130, 427}, 10);
  EXPECT_EQ(view2->step, 3);
  host.advance(2.6);
  EXPECT_NEAR(view2->gaugeNeedle->getRotation(), 130.0f, 0.01f) << "-140 turned by 270";
}

TEST_F(Knee, InjectionHintSlidesToItsOwnPointAndTheMaskStepHasNone) {
  startView2At(3);
  ASSERT_TRUE(handHintShown(view2));
  host.advance(0.9);  // the first slide is over: the hand jumps back to the syringe
  host.advance(1.0);  // half way along the next slide
  eng::Vec2 hand = view2->hints->handHint->getPosition();
  // Half way from the syringe at (384, 150) to the hint's end at (283, 430) is (333.5, 290). The
  // tolerance of 5 allows for the hand being a frame or so off the middle.
  EXPECT_NEAR(hand.x, (384 + 283) / 2.0f, 5.0f);
  EXPECT_NEAR(hand.y, (150 + 430) / 2.0f, 5.0f);
  press(kHighTray, {365, 507}, 10);
  EXPECT_EQ(view2->step, 4);
  host.touchUp();
  // Longer than the two seconds or so after which the other steps show their hint, so a hint for
  // the mask would have appeared by now.
  host.advance(3.5 + 2.0);
  EXPECT_GT(view2->oxygenTool->getScaleX(), 0.0f);
  EXPECT_FALSE(handHintShown(view2));
  for (int k = 1; k <= 15; ++k) EXPECT_FALSE(arrowShown(view2, k));
}

TEST_F(Knee, SecondViewKeepsTheLevelAndFadesToTheSurgery) {
  whichLevel = 3;  // a stale value the second view must leave alone
  startView2At(4);
  EXPECT_EQ(whichLevel, 3);
  press({384, 180}, {395, 960}, 20);
  EXPECT_EQ(view2->step, 5);
  host.touchUp();
  // Brackets the six seconds between placing the mask and the change of scene: still the second
  // view at 5.9, the surgery at 6.1.
  host.advance(5.9);
  EXPECT_EQ(running<KneeSurgeryCharView2>(), view2);
  host.advance(0.2);
  ASSERT_NE(running<KneeSurgeryPlay>(), nullptr);
  EXPECT_EQ(whichLevel, 7);
}

// ---------------------------------------------------------------------------------------------
// The surgery

TEST_F(Knee, NoToolBeforeTheFirstSecondAndAfterThePourTheStepIsFour) {
  // Started directly because `startSurgeryAt` runs past the first three seconds, which are what
  // this test looks at. The waits add up to 0.9, 1.8 and 2.1 seconds.
  surgery = start<KneeSurgeryPlay>();
  host.advance(0.9);
  EXPECT_EQ(surgery->xrayTool->getScaleX(), 0.0f);
  host.tap(kTray);
  EXPECT_FALSE(surgery->toolHeld) << "a point-sized tool is not picked";
  host.advance(0.9);
  EXPECT_FALSE(handHintShown(surgery)) << "the first hint comes after two seconds";
  host.advance(0.3);
  EXPECT_TRUE(handHintShown(surgery));
  press(kTray, {397, 606}, 20);
  host.touchUp();
  host.advance(6.6);
  // The pour. `startSurgeryAt` sets the pool to full scale for steps from 4 on, so the end state
  // checked below must stay in line with that shortcut.
  press(kTray, {389, 585}, 20);
  EXPECT_EQ(surgery->step, 4);
  host.touchUp();
  host.advance(1.6);
  EXPECT_GT(surgery->cottonBud->getScaleX(), 0.0f);
  EXPECT_NEAR(surgery->alcoholPool->getScaleX(), 1.0f, 1e-4);
}

// The wiping and drawing steps end on the move after the one that completes them, wherever
// the finger is.
struct FillCase {
  int step;
  eng::Vec2 finger;  // a place where the tool works
  int moves;         // effective moves that complete the effect
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `FillCase`. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class KneeFill : public KneeSurgeryFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(KneeFill, EndsOnTheMoveAfterCompletion) {
  const FillCase& c = GetParam();
  startSurgeryAt(c.step);
  press(kTray, c.finger, 1);
  ASSERT_TRUE(surgery->toolHeld);
  // `press` already made the first effective move, so one less is left: for step 4, 1 + 254 = 255.
  // The effect is then complete, yet the step must not have changed.
  rubAt(c.finger, c.moves - 1);
  EXPECT_EQ(surgery->step, c.step);
  EXPECT_TRUE(surgery->toolHeld);
  host.touchMove({700, 900});  // far from the knee
  EXPECT_NE(surgery->step, c.step);
  EXPECT_FALSE(surgery->toolHeld);
  host.touchUp();
  // The step's end has already taken the tool from the hand, so lifting the finger is not a
  // release and plays no return sound.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, KneeFill,
                         ::testing::Values(FillCase{4, {389, 585}, 255},
                                           FillCase{5, {473, 665}, 100},
                                           FillCase{6, {557, 576}, 100}),
                         [](const ::testing::TestParamInfo<FillCase>& i) {
                           // Names the cases by step instead of by index. GoogleTest accepts just
                           // letters, digits and underscores here.
                           return "Step" + std::to_string(i.param.step);
                         });

TEST_F(Knee, PlacedHolderCanBeTakenAgainAndReturnsToItsPlace) {
  startSurgeryAt(7);
  EXPECT_TRUE(arrowShown(surgery, 1));
  EXPECT_TRUE(arrowShown(surgery, 2));
  press({284, 130}, {397, 606}, 20);
  // Tag 50 marks a placed holder. The step goes on until the second one is placed too, which is
  // why it is still 7 at the end.
  EXPECT_EQ(surgery->holders[1]->getTag(), 50);
  host.touchUp();
  // While it moves to its place no second piece can be taken.
  host.touchDown({484, 130});
  EXPECT_FALSE(surgery->toolHeld);
  host.touchUp();
  host.advance(0.6);
  eng::Vec2 place = surgery->holders[1]->getPosition();
  // The holder settles at its own place on the knee, not where the finger let go at (397, 606).
  EXPECT_EQ(place, (eng::Vec2{472, 608}));
  press(place, {600, 300}, 5);
  ASSERT_TRUE(surgery->toolHeld);
  EXPECT_EQ(surgery->selectedPart, 1);
  // Dropped away from the knee, it must fly back to this place and not to the tray.
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(surgery->holders[1]->getPosition(), place);
  EXPECT_EQ(surgery->selectedPart, 0);
  EXPECT_EQ(surgery->step, 7);
}

TEST_F(Knee, TweezersReleasedWithTheBoneGoToItsOldPlaceAndPointToTheTray) {
  startSurgeryAt(9);
  press(kHighTray, {394, 559}, 20);
  ASSERT_EQ(surgery->selectedPart, 1);
  // The bone itself is hidden, and the tweezers' second picture stands for the pair while it is
  // carried.
  EXPECT_FALSE(surgery->boneMiddle->isVisible());
  EXPECT_EQ(surgery->kneeTweezers->pictureName(), "knee_twessers_2.png");
  EXPECT_EQ(played("Pluck.mp3"), 1);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(surgery->kneeTweezers->getPosition(), surgery->boneMiddle->getPosition());
  host.touchDown(surgery->boneMiddle->getPosition());
  ASSERT_TRUE(surgery->toolHeld);
  host.tick();
  eng::Vec2 arrow = surgery->hints->arrowHints[14]->getPosition();
  EXPECT_EQ(arrow.x, 494.0f) << "the arrow points to the drop point";
  EXPECT_NEAR(arrow.y, 352.0f, 1.0f);
  host.drag({494, 352}, 20);
  // Reaching the drop point ends the step, so the tweezers still carried the bone after the
  // release and the second pick.
  EXPECT_EQ(surgery->step, 10);
}

TEST_F(Knee, DrillOverBothPointsDrillsOnlyTheLowerEnd) {
  startSurgeryAt(10);
  host.touchDown(kTray);
  EXPECT_EQ(surgery->drillTool->pictureName(), "ArmDoctor_drill_1.png");
  host.touchMove({393, 590});  // the drill's box holds (391, 540) and (395, 640)
  EXPECT_EQ(surgery->boneLower->getTag(), 100);
  // One touch can start one drilling, and the lower end goes first. The upper end still has to be
  // drilled, so the step stays at 10 after the animation.
  EXPECT_NE(surgery->boneUpper->getTag(), 100);
  EXPECT_FALSE(surgery->toolHeld);
  host.touchUp();
  host.advance(1.0);
  EXPECT_EQ(surgery->drillTool->getRotation(), -90.0f);
  host.advance(2.1);
  EXPECT_EQ(surgery->boneLower->pictureName(), "Knee_bone_bot_2.png");
  EXPECT_EQ(surgery->drillTool->getNumberOfRunningActions(), 0) << "the animation stopped too";
  EXPECT_EQ(surgery->drillTool->pictureName(), "ArmDoctor_drill_panel.png");
  EXPECT_EQ(surgery->drillTool->getRotation(), 0.0f);
  EXPECT_EQ(surgery->step, 10);
  EXPECT_TRUE(handHintShown(surgery)) << "the hint is back after the drilling";
}

TEST_F(Knee, ImplantReleaseWithNothingInHandOnlySoundsAndHints) {
  startSurgeryAt(11);
  host.touchDown({700, 900});
  // The touch lands on no implant, so the flag is forced to reach a release with a tool held but
  // nothing selected.
  surgery->toolHeld = true;  // held, with no implant selected
  host.touchUp();
  EXPECT_FALSE(surgery->toolHeld);
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  host.advance(0.6);
  EXPECT_TRUE(arrowShown(surgery, 1));
  EXPECT_TRUE(arrowShown(surgery, 2));
  EXPECT_EQ(surgery->boneImplants[1]->getPosition(), (eng::Vec2{484, 130}));
}

TEST_F(Knee, SkinClosesOnlyAfterTheSyringeIsSentOff) {
  startSurgeryAt(12);
  // The path up from the tray crosses the lower implant, which takes the first shot; the second
  // press is for the other one.
  press(kTray, {389, 676}, 20);  // the lower implant on the way up
  host.touchUp();
  host.advance(2.0);
  press(kTray, {389, 676}, 30);
  host.touchUp();
  host.advance(1.3);  // the second shot is over: the step is 13
  ASSERT_EQ(surgery->step, 13);
  host.tap({397, 606});  // the skin, before the syringe has been sent off: too early
  EXPECT_EQ(surgery->step, 13);
  host.advance(0.5);
  host.tap({397, 606});
  EXPECT_EQ(surgery->step, 14);
  host.advance(3.0);
  // 768 is the design width, so the syringe is past the right edge.
  EXPECT_GT(surgery->injectionTool->getPosition().x, 768.0f) << "the syringe has left the knee";
}

TEST_F(Knee, StaplerStaplesOncePerHalfSecondAndShowsNoArrowAfterTheSixth) {
  startSurgeryAt(14);
  // The stitch point lies 86 left of and 70 below the finger, so adding this to a point gives the
  // finger position for it.
  eng::Vec2 offset{86, 70};
  press(kTray, surgery->kneeStitchPoints[1] + offset, 20);
  EXPECT_EQ(surgery->stitchedSkin->getTag(), 2);
  EXPECT_EQ(surgery->stitchedSkin->pictureName(), "Knee_Stitch_2.png");
  host.touchMove(surgery->kneeStitchPoints[2] + offset);  // still stapling
  EXPECT_EQ(surgery->stitchedSkin->getTag(), 2);
  for (int t = 2; t <= 6; ++t) {
    host.advance(0.5);
    host.touchMove(surgery->kneeStitchPoints[t] + offset);
    // The tag is the number of the next stitch, one more than the staples made: 2 after the first
    // and 7 after the sixth.
    EXPECT_EQ(surgery->stitchedSkin->getTag(), t + 1);
  }
  host.tick();
  EXPECT_FALSE(arrowShown(surgery, 15)) << "no seventh stitch point";
  EXPECT_EQ(surgery->step, 14);
  // As in the filling steps, completion takes effect on the next move, wherever the finger is.
  host.touchMove({700, 900});
  EXPECT_EQ(surgery->step, 15);
}

TEST_F(Knee, NothingHappensAfterThePlaster) {
  startSurgeryAt(16);
  EXPECT_TRUE(surgery->plaster->isVisible());
  // Counted after the jump to the last step, so that sounds made while getting there do not
  // matter.
  std::size_t sounds = host.audio().effectNames().size();
  for (eng::Vec2 p : {kTray, kHighTray, eng::Vec2{397, 606}, eng::Vec2{375, 593}}) {
    host.touchDown(p);
    host.drag({390, 600}, 5);
    host.touchUp();
  }
  host.advance(2.0);
  EXPECT_EQ(surgery->step, 16);
  EXPECT_EQ(host.audio().effectNames().size(), sounds);
  // Both sides are booleans: the next button stays at scale zero exactly when level 7 is the last
  // one.
  EXPECT_EQ(surgery->gamePanel->nextButton->getScaleX() == 0.0f, isLastLevel(7));
}

// ---------------------------------------------------------------------------------------------
// The icon ad of each scene: placed only above a 20-pixel banner, recorded either way.

struct AdCase {
  int scene;  // 1, 2: the views; 3: the surgery
  eng::Vec2 adPoint;
};

void PrintTo(const AdCase& c, std::ostream* os) {
  *os << "scene " << c.scene;
}

class KneeIconAd : public KneeSurgeryFixture, public ::testing::WithParamInterface<AdCase> {
 protected:
  TreatmentLevel* startScene(int banner) {
    // The answers are registered before the scene starts, because the test looks for the ad as
    // soon as `start` returns. The banner height is captured by value, since the callback outlives
    // this call.
    auto& bridge = eng::bridge::Registry::instance();
    bridge.add(Velmora::kClass, "isIconLoaded", "()Ljava/lang/String;",
               [](auto&) { return std::string("YES"); });
    bridge.add(Velmora::kClass, "bannerHeight", "()Ljava/lang/String;",
               [banner](auto&) { return std::to_string(banner); });
    switch (GetParam().scene) {
      case 1:
        return start<KneeSurgeryCharView1>();
      case 2:
        return start<KneeSurgeryCharView2>();
      default:
        return start<KneeSurgeryPlay>();
    }
  }
};

TEST_P(KneeIconAd, NeedsABannerOfTwentyOnePixels) {
  const AdCase& c = GetParam();
  TreatmentLevel* hidden = startScene(20);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->iconAd, nullptr);
  // The ad point is recorded even though the banner is too low for the ad to be created.
  EXPECT_EQ(StoreiconadX, c.adPoint.x);
  EXPECT_EQ(StoreiconadY, c.adPoint.y);

  TreatmentLevel* shown = startScene(21);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->iconAd, nullptr);
  // The ad sits 10 below its point, for the first view at (685, 95), while the recorded Y keeps
  // the unshifted 105.
  EXPECT_EQ(shown->iconAd->getPosition(), (c.adPoint - eng::Vec2{0, 10}));
  EXPECT_EQ(StoreiconadY, c.adPoint.y);
}

INSTANTIATE_TEST_SUITE_P(Scenes, KneeIconAd,
                         ::testing::Values(AdCase{1, {685, 105}}, AdCase{2, {83, 803}},
                                           AdCase{3, {83, 800}}));

}  // namespace
