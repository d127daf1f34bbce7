// The front of the hand at its edges: units per move, the moves that end the steps, releases,
// the stapler's order and pace, and the end of the level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hand_doctor_fixture.h"

namespace {

using HandFront = HandDoctorFixture;
using Level = HandDoctorFrontPlay;
constexpr eng::Vec2 kTray = HandDoctorFixture::kTray;
constexpr eng::Vec2 kNowhere = HandDoctorFixture::kNowhere;
constexpr eng::Vec2 kLaserNowhere = HandDoctorFixture::kLaserNowhere;
// The finger sits 86 right of and 70 above the point to be stapled.
constexpr eng::Vec2 kStaplerReach{86, 70};

float barPercent(const Level* l) {
  return l->gamePanel->progressFront->getPercentage();
}

// A rubbing step: each move with the tip on the target advances it by one unit; the step ends
// on the first move after the target is used up, wherever the finger is.
struct RubCase {
  int step;
  // A pointer to member, because the cases are built before any scene exists; the test applies it
  // to its own scene.
  eng::Sprite* Level::*tool;
  eng::Vec2 finger;  // puts the tip on the target
  // The steps keep their progress in different places (an opacity, a percentage or a tag), so each
  // case brings its own reader and writer and the test works in floats.
  float (*progress)(Level&);
  void (*setProgress)(Level&, float);
  // The range and direction of the progress. A fading target runs from 255 to 0 in units of -1, a
  // growing one from 0 to 100 in units of 1.
  float start, unit, end;
  const char* sound;
  // Whether the step brings the progress bar down to 950; without it the bar stays parked at 1200.
  bool bar;
};

// GoogleTest finds this by argument lookup and prints the step in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const RubCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class HandFrontRub : public HandDoctorFixture, public ::testing::WithParamInterface<RubCase> {};

// Checks one unit per move near the start, then jumps close to the end to check the last unit and
// the separate move that closes the step.
TEST_P(HandFrontRub, OneUnitPerMoveAndTheStepEndsOnTheMoveAfter) {
  const RubCase& c = GetParam();
  startFrontAt(c.step);
  press(kTray, c.finger, 1);
  ASSERT_TRUE(front->toolHeld);
  // Progress hangs on moves, not on time, so the rest adds no unit. It also gives the bar time to
  // slide into place.
  host.advance(0.8);  // the finger rests: no move, no progress
  EXPECT_EQ(front->gamePanel->progressBack->getPositionY(), c.bar ? 950.0f : 1200.0f);
  rubAt(c.finger, 9);
  // The move in press and the 9 here make 10 units: an opacity of 245, or a percentage or tag of
  // 10.
  EXPECT_FLOAT_EQ(c.progress(*front), c.start + 10 * c.unit);
  EXPECT_EQ(played(c.sound), 1) << "a timed sound: once in its second";
  if (c.bar) {
    // An end of 0 marks a fading target, whose full amount is 255, so 10 units are about 3.9
    // percent. The drill counts to 100, so there they are 10 percent.
    EXPECT_FLOAT_EQ(barPercent(front), 10.0f / (c.end == 0 ? 255.0f : 100.0f) * 100.0f);
  }

  // Leaves 1 for a fading target (0 - -1) and 99 for a growing one (100 - 1), which saves the long
  // rub in between.
  c.setProgress(*front, c.end - c.unit);  // one unit left
  rubAt(c.finger, 1);
  EXPECT_FLOAT_EQ(c.progress(*front), c.end);
  EXPECT_EQ(front->step, c.step) << "used up, but the step ends on the next move";
  EXPECT_TRUE(front->toolHeld);
  // The target is used up, so this move needs no contact with it. It ends the step and takes the
  // tool out of the hand.
  host.touchMove(kNowhere);
  EXPECT_EQ(front->step, c.step + 1);
  EXPECT_FALSE(front->toolHeld);
  host.touchUp();
  // The tool was no longer held when the finger lifted, so the release must not send it back to
  // the tray.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  host.advance(1.2);
  EXPECT_GT((front->*c.tool)->getPositionX(), 768.0f) << "the tool leaves to the right";
  EXPECT_EQ(front->gamePanel->progressBack->getPositionY(), 1200.0f);
}

// Each finger point allows for the tool's own tip. The pen tip is 76 left of and 59 below the
// finger, so {582, 758} puts it on {506, 699}; the blade is 160 left and 30 above, so {666, 669}
// reaches the same point.
INSTANTIATE_TEST_SUITE_P(
    Steps, HandFrontRub,
    ::testing::Values(
        RubCase{1,
                &Level::bugTool,
                {348, 703},
                [](Level& l) -> float { return static_cast<float>(l.injury->getOpacity()); },
                [](Level& l, float v) { l.injury->setOpacity(static_cast<int>(v)); },
                255,
                -1,
                0,
                "DT_cotton_rub.mp3",
                true},
        RubCase{3,
                &Level::sprayTool,
                {249, 332},
                [](Level& l) -> float { return static_cast<float>(l.pimple->getOpacity()); },
                [](Level& l, float v) { l.pimple->setOpacity(static_cast<int>(v)); },
                255,
                -1,
                0,
                "spraySound.mp3",
                true},
        RubCase{5,
                &Level::penTool,
                {582, 758},
                [](Level& l) -> float { return l.penMark->getPercentage(); },
                [](Level& l, float v) { l.penMark->setPercentage(v); },
                0,
                1,
                100,
                "penMark.mp3",
                false},
        RubCase{6,
                &Level::cutTool,
                {666, 669},
                [](Level& l) -> float { return l.cutMark->getPercentage(); },
                [](Level& l, float v) { l.cutMark->setPercentage(v); },
                0,
                1,
                100,
                "wound_cut.mp3",
                false},
        RubCase{8,
                &Level::drillTool,
                {593, 688},
                [](Level& l) -> float { return static_cast<float>(l.bonePart->getTag()); },
                [](Level& l, float v) { l.bonePart->setTag(static_cast<int>(v)); },
                0,
                1,
                100,
                "drill_sound.mp3",
                true}),
    [](const ::testing::TestParamInfo<RubCase>& i) {
      // Names the test by its step. GoogleTest needs a distinct name for each case in a suite, so
      // a second case for the same step would need another name.
      return "Step" + std::to_string(i.param.step);
    });

TEST_F(HandFront, BrownSkinTakesThreePerBurnAndTheLastBurnEndsTheStep) {
  startFrontAt(2);
  // Three patches are cleared by hand and the fourth is left with 6, which is two burns of 3.
  for (int k = 1; k <= 3; ++k) front->brownSkin[k]->setOpacity(0);
  front->brownSkin[4]->setOpacity(6);
  eng::Vec2 finger = front->brownSkin[4]->getPosition() + eng::Vec2{176, -178};
  press(kTray, finger, 1);
  EXPECT_EQ(front->brownSkin[4]->getOpacity(), 3);
  // The four patches make 4 * 255 = 1020. Three cleared ones give 765 and the fourth 252, together
  // 1017. The cleared patches count although no burn took them away.
  EXPECT_FLOAT_EQ(barPercent(front), 1017.0f / 1020.0f * 100.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(arrowShown(front, k)) << "patch " << k << " is gone";
  EXPECT_TRUE(arrowShown(front, 4));
  EXPECT_EQ(front->step, 2);
  // The second burn takes the last 3, and the step ends in that same move, without the extra move
  // the rubbing steps need.
  host.touchMove(finger);
  EXPECT_EQ(front->step, 3);
  EXPECT_FALSE(front->laserParticle->isActive());
  host.advance(1.1);
  EXPECT_EQ(front->laserTool->getPosition(), kTray);
  EXPECT_EQ(front->laserTool->getScaleX(), 0.0f);
  EXPECT_EQ(front->laserTool->pictureName(), "Hand_LaserToolPanal.png");
}

// The laser let go before the burns are gone (the release itself: tool_release_test.cpp).
TEST_F(HandFront, LaserLetGoEarlyLeavesTheBurnGlowing) {
  startFrontAt(2);
  // The beam works away from the finger, so this point is chosen for the beam to miss the patches
  // during the moves.
  press(kTray, kLaserNowhere, 10);
  ASSERT_TRUE(front->toolHeld);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(front->laserTool->getPosition(), kTray);
  // The glow depends neither on a burn nor on the hold: it is lit although no patch was hit, and
  // the release does not put it out. The end of the step does.
  EXPECT_TRUE(front->laserParticle->isActive()) << "the burn glows on";
}

// The bone's tag holds the drilling progress and survives a release, while the turning belongs to
// the hold and has to be stopped and started with it.
TEST_F(HandFront, DrillLiftedEarlyStopsTurningAndCountsOnWhereItStopped) {
  startFrontAt(8);
  EXPECT_TRUE(front->bonePart->isVisible()) << "the bone shows for the drill";
  press(kTray, {593, 688}, 1);
  // With the move in press this makes 30 units, so the tag and the percentage are both 30.
  rubAt({593, 688}, 29);
  ASSERT_EQ(front->bonePart->getTag(), 30);
  EXPECT_FLOAT_EQ(barPercent(front), 30.0f);
  EXPECT_NE(front->drillTool->pictureName(), "ArmDoctor_drill_panel.png");
  EXPECT_GT(front->drillTool->getNumberOfRunningActions(), 0) << "turning";

  host.touchUp();
  // If the turning were left running there would be more than one action, and its frames would
  // keep replacing the resting picture on the tray.
  EXPECT_EQ(front->drillTool->getNumberOfRunningActions(), 1) << "only the way home runs";
  host.advance(0.6);
  EXPECT_EQ(front->drillTool->getPosition(), kTray);
  EXPECT_EQ(front->drillTool->pictureName(), "ArmDoctor_drill_panel.png");
  EXPECT_EQ(front->drillTool->getNumberOfRunningActions(), 0);

  host.touchDown(kTray);
  ASSERT_TRUE(front->toolHeld) << "picked again";
  // The bar is emptied by the pick, but the tag is not. The next move adds 1 to the kept 30 and
  // the bar jumps to 31.
  EXPECT_FLOAT_EQ(barPercent(front), 0.0f) << "until the next move";
  EXPECT_GT(front->drillTool->getNumberOfRunningActions(), 0) << "turning again";
  host.touchMove({593, 688});
  EXPECT_EQ(front->bonePart->getTag(), 31);
  EXPECT_FLOAT_EQ(barPercent(front), 31.0f);
}

// One spraying move starts a one-second action on the tool itself. Coming home does not cut it
// short, and a pick is refused until it has run out.
TEST_F(HandFront, SprayCannotBePickedWhileItsOneSecondGateRuns) {
  startFrontAt(3);
  press(kTray, {249, 332}, 1);
  EXPECT_TRUE(front->sprayParticle->isActive());
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(front->sprayTool->getPosition(), kTray);
  // The tool is already on the tray at 0.6 s, so the one action left cannot be the way home. The
  // further 0.5 s brings the time to 1.1 s, past the gate.
  ASSERT_EQ(front->sprayTool->getNumberOfRunningActions(), 1) << "the gate";
  host.touchDown(kTray);
  EXPECT_FALSE(front->toolHeld);
  host.touchUp();
  host.advance(0.5);
  host.touchDown(kTray);
  EXPECT_TRUE(front->toolHeld);
  // One move took 1 from 255, and neither the release nor the refused pick reset it.
  EXPECT_EQ(front->pimple->getOpacity(), 254) << "the release kept the progress";
}

// The tag of the cut is the number of the point whose turn it is: 1 at the start, 2 after the
// first staple, 7 when the six are in. A staple is refused at another point or while the last
// stapling runs.
TEST_F(HandFront, StaplesGoInOrderOneAtATimeAndNoArrowAfterTheSixth) {
  startFrontAt(13);
  EXPECT_TRUE(front->stitchCut->isVisible());
  EXPECT_FALSE(front->bonePart->isVisible());
  EXPECT_FALSE(front->penMark->isVisible());
  // The second point first: nothing.
  press(kTray, front->stitchPoints[2] + kStaplerReach, 1);
  EXPECT_EQ(front->stitchCut->getTag(), 1);
  host.touchMove(front->stitchPoints[1] + kStaplerReach);
  EXPECT_EQ(front->stitchCut->getTag(), 2);
  EXPECT_EQ(front->stitchCut->pictureName(), "HandFront_StitchCut_2.png");
  // On the next point while the stapling still runs: nothing, until it is over.
  host.touchMove(front->stitchPoints[2] + kStaplerReach);
  EXPECT_EQ(front->stitchCut->getTag(), 2);
  host.advance(0.5);
  // Half a second later the same point is accepted, this time with the finger 1 further right.
  host.touchMove(front->stitchPoints[2] + kStaplerReach + eng::Vec2{1, 0});
  EXPECT_EQ(front->stitchCut->getTag(), 3);
  host.tick();
  // The arrow has moved to the point the tag names, here 3. It is read after a frame because the
  // hint is brought up to date there, not in the move.
  EXPECT_EQ(front->hints->arrowHints[14]->getPositionX(), front->stitchPoints[3].x);

  for (int t = 3; t <= 6; ++t) {
    // The wait comes before the move, since the staple at the previous point has to be over first.
    // Points 3 to 6 raise the tag from 3 to 7.
    host.advance(0.5);
    host.touchMove(front->stitchPoints[t] + kStaplerReach);
  }
  EXPECT_EQ(front->stitchCut->getTag(), 7);
  EXPECT_EQ(front->stitchCut->pictureName(), "HandFront_StitchCut_7.png");
  EXPECT_EQ(played("Stapler_1.mp3"), 6);
  host.tick();
  EXPECT_FALSE(arrowShown(front, 15)) << "no arrow once the cut is closed";
  // The sixth staple closes the cut but not the step; that takes one more move, wherever the
  // finger is.
  EXPECT_EQ(front->step, 13);
  host.touchMove(kNowhere);
  EXPECT_EQ(front->step, 14);
}

TEST_F(HandFront, ScrewsThenATapOnTheConnectorTakeTheHolderAway) {
  startFrontAt(11);
  EXPECT_EQ(front->screws[1]->getOpacity(), 255) << "the screws faded in";
  // The screwdriver's tip is 105 left of and 166 below the finger. Screw 2 goes first to show that
  // the screws, unlike the staples, have no fixed order.
  press(kTray, front->screws[2]->getPosition() + eng::Vec2{105, 166}, 1);
  EXPECT_EQ(front->screws[2]->getTag(), 50);
  EXPECT_EQ(front->screws[2]->pictureName(), "ArmDoctor_Screw_Attatched.png");
  EXPECT_FALSE(arrowShown(front, 2));
  EXPECT_TRUE(arrowShown(front, 1));
  host.touchMove(front->screws[1]->getPosition() + eng::Vec2{105, 166});
  EXPECT_EQ(played("ScrewSound.mp3"), 2);
  // The second screw ends the step in the move that fixes it.
  EXPECT_EQ(front->step, 12);
  host.touchUp();
  host.advance(1.1);
  EXPECT_TRUE(handHintShown(front)) << "the press hint on the bone";

  host.tap(kTray);
  // 70 below the middle of the bone: near the connector, but not on it. Together with the tap on
  // the tray it shows that the step does not react to just any touch.
  host.tap(front->bonePart->getPosition() + eng::Vec2{0, -70});
  EXPECT_EQ(front->step, 12) << "only the connector takes the tap";
  host.tap(front->boneConnector->getPosition());
  EXPECT_EQ(front->step, 13);
  host.advance(0.6);
  // The holder fades out, while the connector, the screws and the cut are hidden and the cut to be
  // stapled appears for the next step.
  EXPECT_EQ(front->holderTool->getOpacity(), 0);
  EXPECT_FALSE(front->boneConnector->isVisible());
  EXPECT_FALSE(front->screws[1]->isVisible());
  EXPECT_FALSE(front->cutMark->isVisible());
  EXPECT_TRUE(front->stitchCut->isVisible());
}

// Step 15 is the end state. The first half checks what completing the level sets off, the second
// that touches and the back key no longer change anything.
TEST_F(HandFront, TheBandAidCompletesTheLevelAndNothingHappensAfter) {
  startFrontAt(14);
  press(kTray, front->bandAid->getPosition(), 10);
  EXPECT_FALSE(front->toolHeld);
  EXPECT_EQ(front->step, 15);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(played("bandAidsound.mp3"), 1);
  EXPECT_EQ(front->expression->pictureName(), "LegPalm_happy.png");
  EXPECT_FALSE(front->bandAidTool->isVisible());
  EXPECT_TRUE(front->bandAid->isVisible());
  EXPECT_GT(front->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  host.advance(0.6);
  EXPECT_GT(front->effects->getChildren().size(), 0u) << "the level sparkle";

  // The sounds so far are counted, so that any pick, tap or return that still worked would show as
  // an extra sound even if the step stayed the same.
  std::size_t sounds = host.audio().effectNames().size();
  for (eng::Vec2 p : {kTray, front->boneConnector->getPosition(), front->bandAid->getPosition()}) {
    host.touchDown(p);
    host.drag({501, 717}, 5);
    host.touchUp();
  }
  host.back();
  EXPECT_EQ(front->step, 15);
  EXPECT_FALSE(front->toolHeld);
  EXPECT_EQ(host.audio().effectNames().size(), sounds);
}

// The steps that end as soon as the tool's box reaches its target: a pick hides every hint,
// and the step ends on the move that gets there.
struct ReachCase {
  int step;
  // Picked from the scene at run time, like the tool of a rubbing case.
  eng::Sprite* Level::*tool;
  eng::Vec2 target;  // a finger point whose tool box holds the target
  // Differs by case because the aftermath does: the x-ray needs 2.6 s, while the band-aid is done
  // after 0.6 s.
  float settle;      // seconds until the outcome shows
  // Checks what is particular to the step; the lambdas capture nothing, so they fit a plain
  // function pointer.
  void (*outcome)(Level&);
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class HandFrontReach : public HandDoctorFixture, public ::testing::WithParamInterface<ReachCase> {};

// The first drag goes nowhere, to show that moving alone ends nothing and that the hints are gone.
// The second reaches the target, which takes the tool out of the hand without waiting for a
// release.
TEST_P(HandFrontReach, EndsWhenTheToolReachesItsTarget) {
  const ReachCase& c = GetParam();
  startFrontAt(c.step);
  EXPECT_TRUE(handHintShown(front)) << "a hand slides from the tool to the target";
  press(kTray, kNowhere, 5);
  ASSERT_TRUE(front->toolHeld);
  EXPECT_FALSE(handHintShown(front)) << "a pick hides every hint";
  EXPECT_FALSE(arrowShown(front, 15));
  host.drag(c.target, 5);
  EXPECT_FALSE(front->toolHeld);
  EXPECT_EQ(front->step, c.step + 1);
  host.touchUp();
  // The tool was taken at its target, so lifting the finger must not start the way home.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  host.advance(c.settle);
  c.outcome(*front);
}

// The outcomes differ. The x-ray moves on from {216, 685} to rest at {353, 685}, the holder stays
// at its target with a new picture, and the steel piece and the connector vanish as their results
// show on the hand.
INSTANTIATE_TEST_SUITE_P(
    Steps, HandFrontReach,
    ::testing::Values(
        ReachCase{4,
                  &Level::xrayTool,
                  {216, 685},
                  2.6f,
                  [](Level& l) {
                    EXPECT_EQ(l.xrayTool->pictureName(), "HandFront_Xray_2.png");
                    EXPECT_EQ(l.xrayTool->getPosition(), (eng::Vec2{353, 685}));
                  }},
        ReachCase{7,
                  &Level::holderTool,
                  {504, 797},
                  1.6f,
                  [](Level& l) {
                    EXPECT_EQ(l.holderTool->getPosition(), (eng::Vec2{504, 797}));
                    EXPECT_EQ(l.holderTool->pictureName(), "HandFront_Holder_3.png");
                  }},
        ReachCase{9,
                  &Level::steelTool,
                  {489, 685},
                  0.6f,
                  [](Level& l) {
                    EXPECT_FALSE(l.steelTool->isVisible());
                    EXPECT_EQ(l.bonePart->pictureName(), "HandFront_BonePart_3.png");
                  }},
        ReachCase{10,
                  &Level::connectorTool,
                  {506, 699},
                  0.6f,
                  [](Level& l) {
                    EXPECT_FALSE(l.connectorTool->isVisible());
                    EXPECT_TRUE(l.boneConnector->isVisible());
                  }},
        ReachCase{
            14, &Level::bandAidTool, {501, 717}, 0.6f, [](Level& l) { EXPECT_EQ(l.step, 15); }}),
    [](const ::testing::TestParamInfo<ReachCase>& i) {
      return "Step" + std::to_string(i.param.step);
    });

// Times count from the move that reaches the target: no beep at 2.4 s, the beep by 2.6 s, the pen
// still at scale 0 at 4.4 s and growing at 4.6 s. The step is already 5 during this wait, so the
// step number alone does not mean that the pen is ready.
TEST_F(HandFront, XrayBeepsAfterItsLookAndThePenComesFourAndAHalfSecondsLater) {
  startFrontAt(4);
  press(kTray, {216, 685}, 1);  // one move: the clock starts on it
  ASSERT_EQ(front->step, 5);
  host.touchUp();
  host.advance(2.4);
  EXPECT_EQ(played("beep.mp3"), 0);
  host.advance(0.2);
  EXPECT_EQ(played("beep.mp3"), 1);
  host.advance(1.8);
  EXPECT_EQ(front->penTool->getScaleX(), 0.0f);
  host.advance(0.2);
  EXPECT_GT(front->penTool->getScaleX(), 0.0f) << "the pen pops in";
}

}  // namespace
