// The leg doctor level's steps at their edges: what a touch may and may not do in each step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/bridge/registry.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "leg_doctor_fixture.h"

namespace {

using LegDoctor = LegDoctorFixture;

// These repeat the fixture's constants at namespace scope because the case tables below stand
// outside the fixture class, where its members can't be named without a qualifier.
constexpr eng::Vec2 kStickTray = LegDoctorFixture::kStickTray;
constexpr eng::Vec2 kRollTray = LegDoctorFixture::kRollTray;
constexpr eng::Vec2 kSyringeTray = LegDoctorFixture::kSyringeTray;
constexpr eng::Vec2 kPenTray = LegDoctorFixture::kPenTray;
constexpr eng::Vec2 kTray = LegDoctorFixture::kTray;
constexpr eng::Vec2 kRodTray = LegDoctorFixture::kRodTray;
constexpr eng::Vec2 kNowhere = LegDoctorFixture::kNowhere;

// Reads the fill of the panel's bar in percent. The wax, laser and drill tests all use it, each
// with its own rule for how far one move takes the bar.
float barPercent(const LegDoctorPlay* l) {
  return l->gamePanel->progressFront->getPercentage();
}

// Follows the first tool through its pop-in: at 0.5 s it is still at scale 0, at 1.2 s it is
// growing, at 2.2 s it is full size. Only in the last state does a touch pick it up.
TEST_F(LegDoctor, CreationLeavesEveryToolAwayUntilTheFirstPops) {
  // Set to another value first, so that the 4 checked below must come from starting this level and
  // not from an earlier test in the same process.
  whichLevel = 0;
  startLevel();
  EXPECT_EQ(whichLevel, 4);
  EXPECT_EQ(StoreiconadX, 83.0f);
  EXPECT_EQ(StoreiconadY, 794.0f);
  EXPECT_EQ(level->iconAd, nullptr) << "no icon ad is loaded";
  EXPECT_EQ(level->step, 1);
  EXPECT_EQ(level->selectedStrip, 0);
  EXPECT_EQ(level->stripsPulled, 0);
  EXPECT_EQ(level->cutStitch->getTag(), 1);
  EXPECT_FALSE(level->cutStitch->isVisible());
  // The unscaled offsets of the hair and the second screw.
  EXPECT_EQ(level->legHair->getPosition(), (eng::Vec2{419, 518}));
  EXPECT_EQ(level->screws[2]->getPosition(), (eng::Vec2{424, 524}));
  // The carried strip is full size but far off screen.
  EXPECT_EQ(level->stripInHand->getPosition(), (eng::Vec2{5000, 137}));
  EXPECT_FLOAT_EQ(level->stripInHand->getScaleX(), 1.0f);
  // The bone image sits in the middle of the viewer's picture, behind it.
  EXPECT_EQ(level->xrayImage->getParent(), level->xrayTool);
  EXPECT_EQ(level->xrayImage->getPosition(), (eng::Vec2{80, 75}));
  EXPECT_EQ(level->xrayImage->getLocalZOrder(), -1);

  // The carried strip is missing from this list because it starts at full size and is kept away by
  // its position instead, as checked above.
  for (eng::Sprite* tool :
       {level->waxPot, level->waxStick, level->waxTapeTool, level->clothTool, level->budTool,
        level->injectionTool, level->xrayTool, level->penTool, level->cutTool, level->laserTool,
        level->skinHolder, level->drillTool, level->steelPipe, level->screwDriver,
        level->stitchTool, level->bandAidTool})
    EXPECT_EQ(tool->getScaleX(), 0.0f) << tool->getName();

  host.advance(0.5);
  host.tap(kStickTray);
  EXPECT_FALSE(level->toolHeld) << "a tool at scale 0 cannot be picked";
  host.advance(0.7);
  // Guards the next tap: if no pop-in action were running at this moment, the tap would not show
  // that a growing tool refuses the touch.
  ASSERT_GT(level->waxStick->getNumberOfRunningActions(), 0);
  host.tap(kStickTray);
  EXPECT_FALSE(level->toolHeld) << "nor while it pops in";
  EXPECT_EQ(played("tools_picked.mp3"), 0);

  host.advance(1.0);
  EXPECT_FLOAT_EQ(level->waxStick->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(level->waxPot->getScaleX(), 1.0f);
  EXPECT_TRUE(handHintShown(level));
  host.back();
  EXPECT_EQ(runningLevel(), level) << "the back key does nothing in the level";
  // The finger stays down here, unlike in the taps above, because the held state, the home spot
  // and the arrow are read while the tool is carried.
  host.touchDown(kStickTray);
  EXPECT_TRUE(level->toolHeld);
  EXPECT_EQ(level->toolHome, (eng::Vec2{401, 162}));
  EXPECT_EQ(played("tools_picked.mp3"), 1);
  EXPECT_TRUE(arrowShown(level, 15)) << "the arrow on the wax replaces the hand";
  EXPECT_FALSE(handHintShown(level));
}

// The bridge answers are registered before the level starts, since the icon is expected as soon as
// startLevel returns. Both methods take no arguments and return a Java string, so even the height
// is given as text.
TEST_F(LegDoctor, ALoadedIconAdPutsItsFrameTenBelowTheAdPoint) {
  auto& bridge = eng::bridge::Registry::instance();
  bridge.add(Velmora::kClass, "isIconLoaded", "()Ljava/lang/String;",
             [](auto&) { return std::string("YES"); });
  bridge.add(Velmora::kClass, "bannerHeight", "()Ljava/lang/String;",
             [](auto&) { return std::string("90"); });
  startLevel();
  ASSERT_NE(level->iconAd, nullptr);
  // x is StoreiconadX as it stands; y is 794 - 10 = 784. The global itself must keep 794, which
  // the last check confirms.
  EXPECT_EQ(level->iconAd->getPosition(), (eng::Vec2{83, 784}));
  EXPECT_EQ(level->iconAd->getLocalZOrder(), 20);
  EXPECT_EQ(StoreiconadY, 794.0f);
}

// Picking each drag tool and one move that reaches nothing (the way home after the release:
// tool_release_test.cpp).
struct PickCase {
  int step;
  // Does two jobs: it is where the finger goes down, and the test finds the tool by comparing
  // positions with it exactly, so it must equal the tool's resting position.
  eng::Vec2 tray;
  // The picture the tool must switch to as soon as it is picked up, before any move.
  const char* inUse;
  int arrowWhileHeld;  // 0: all hints hidden while held
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PickCase. Without it a failing case would be reported as raw bytes instead of its step.
void PrintTo(const PickCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class LegDoctorPick : public LegDoctorFixture, public ::testing::WithParamInterface<PickCase> {};

// Runs once per row of the table: jump to the step, find the tool lying at the tray spot, pick it
// up, carry it to a place without targets and let go. The step must be the same afterwards.
TEST_P(LegDoctorPick, TakesItsInUsePictureAndItsHeldHint) {
  const PickCase& c = GetParam();
  startAt(c.step);
  eng::Sprite* tool = nullptr;
  // Several tools share one tray spot, for example those of steps 7 and 8, so position alone is
  // not enough. A scale above 0 singles out the one that has popped in, and the tray's own picture
  // is excluded by pointer. A match that is no sprite gives null and fails the assertion below.
  for (eng::Node* n : level->getChildren())
    if (n->getPosition() == c.tray && n->getScaleX() > 0 && n != level->toolTray)
      tool = dynamic_cast<eng::Sprite*>(n);
  ASSERT_NE(tool, nullptr) << "a tool has popped in at the tray spot";

  host.touchDown(c.tray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_EQ(tool->pictureName(), c.inUse);
  EXPECT_EQ(played("tools_picked.mp3"), 1);
  EXPECT_FALSE(handHintShown(level));
  if (c.arrowWhileHeld) {
    EXPECT_TRUE(arrowShown(level, c.arrowWhileHeld));
  } else {
    EXPECT_FALSE(arrowShown(level, 15));
  }

  host.touchMove(kNowhere);
  // The laser of step 10 is carried 200 below the finger, so at kNowhere (700, 100) it must sit at
  // (700, -100). The other tools in the table sit exactly at the finger.
  eng::Vec2 underFinger = c.step == 10 ? kNowhere - eng::Vec2{0, 200} : kNowhere;
  EXPECT_EQ(tool->getPosition(), underFinger);
  host.touchUp();
  EXPECT_EQ(level->step, c.step) << "nothing was reached";
}

// Steps 2 and 12 are left out because their strip and rod follow other rules when picked up and
// have their own tests below. Step 14 has no tool at all, just a tap on the wound.
INSTANTIATE_TEST_SUITE_P(DragTools, LegDoctorPick,
                         ::testing::Values(PickCase{1, kStickTray, "Wax_stick.png", 15},
                                           PickCase{3, kRollTray, "FootSurgery_ClothTool.png", 15},
                                           PickCase{4, kRollTray, "ArmDoctor_budLiquid.png", 15},
                                           PickCase{5, kSyringeTray, "Leg_Injection_1.png", 15},
                                           PickCase{6, kTray, "Leg_XrayUse.png", 0},
                                           PickCase{7, kPenTray, "ArmDoctor_Pen.png", 0},
                                           PickCase{8, kPenTray, "ArmDoctor_CutTool_use.png", 0},
                                           PickCase{9, kTray, "Leg_SkinHolder_1.png", 0},
                                           PickCase{10, kTray, "Hand_LaserTool.png", 1},
                                           PickCase{11, kTray, "ArmDoctor_drill_1.png", 15},
                                           PickCase{13, kTray, "FootSurgery__screwDriver_Use.png",
                                                    1},
                                           PickCase{15, kTray, "ArmDoctor_StitichTool_1.png", 15},
                                           PickCase{16, kTray, "FootSurgery_bandAid_use.png", 0}));

// Treatments that build up one unit per move: exactly `moves` moves over the target fill the
// effect, and the next move ends the step.
struct BuildUpCase {
  int step;
  eng::Vec2 tray;
  // Both ends must keep the tool's tip on the target, because every move between them is counted
  // as one unit of the effect.
  eng::Vec2 a, b;  // the finger rubs between these, its tip over the target
  // Counts the moves up to and including the one that reaches `full`; the move that ends the step
  // comes on top.
  int moves;
  const char* sound;
  // A function, because the steps keep their progress in different places: a layer's opacity, a
  // mark's percentage or the wound's tag. It reads the state afresh at each call.
  std::function<float(const LegDoctorPlay*)> effect;
  // The end value, not always the largest: wiping off the wax in step 3 counts down from 255 to 0.
  float full;
};

void PrintTo(const BuildUpCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class LegDoctorBuildUp : public LegDoctorFixture,
                         public ::testing::WithParamInterface<BuildUpCase> {};

// Pins the count from both sides. With 255 moves, 254 must leave the effect short, the 255th must
// complete it without ending the step, and the 256th must end it. A change to the amount per move,
// or an end check made one move earlier, breaks one of the three.
TEST_P(LegDoctorBuildUp, NeedsExactlyItsMovesAndTheNextMoveEndsTheStep) {
  const BuildUpCase& c = GetParam();
  startAt(c.step);
  host.touchDown(c.tray);
  ASSERT_TRUE(level->toolHeld);
  rub(c.a, c.b, c.moves - 1);
  EXPECT_NE(c.effect(level), c.full) << "one move short";
  host.touchMove(c.a);
  EXPECT_EQ(c.effect(level), c.full);
  EXPECT_EQ(level->step, c.step);
  EXPECT_TRUE(level->toolHeld);
  // The working sound is held for a second: one burst per started second of rubbing.
  EXPECT_EQ(played(c.sound), static_cast<long>(std::ceil(c.moves / 60.0)));

  // The finger has left the target, which shows that the end of the step depends on the full
  // effect found at the next move and not on another hit.
  host.touchMove(kNowhere);  // the next move, wherever it is
  EXPECT_EQ(level->step, c.step + 1);
  EXPECT_FALSE(level->toolHeld);
  // The step has already taken the tool out of the hand, so lifting the finger must not run the
  // drop with its sound and its flight home.
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0) << "a finished tool is not dropped";
}

// The laser step is absent although it also builds up, because it has five targets and ends on the
// very move that finishes the last one. Its own test is below.
INSTANTIATE_TEST_SUITE_P(
    Treatments, LegDoctorBuildUp,
    ::testing::Values(
        BuildUpCase{1,
                    kStickTray,
                    {529, 434},
                    {539, 434},
                    255,
                    "glue.mp3",
                    [](const LegDoctorPlay* l) { return float(l->waxLayer->getOpacity()); },
                    255},
        BuildUpCase{3,
                    kRollTray,
                    {419, 514},
                    {429, 514},
                    255,
                    "towel_face_clean.mp3",
                    [](const LegDoctorPlay* l) { return float(l->waxLayer->getOpacity()); },
                    0},
        BuildUpCase{4,
                    kRollTray,
                    {374, 480},
                    {384, 480},
                    255,
                    "DT_cotton_rub.mp3",
                    [](const LegDoctorPlay* l) { return float(l->purpleLiquid->getOpacity()); },
                    255},
        BuildUpCase{7,
                    kPenTray,
                    {498, 567},
                    {498, 577},
                    100,
                    "penMark.mp3",
                    [](const LegDoctorPlay* l) { return l->penMark->getPercentage(); },
                    100},
        BuildUpCase{8,
                    kPenTray,
                    {582, 478},
                    {582, 488},
                    100,
                    "wound_cut.mp3",
                    [](const LegDoctorPlay* l) { return l->cutMark->getPercentage(); },
                    100},
        // The wound's tag starts at -1: 101 moves to 100.
        BuildUpCase{11,
                    kTray,
                    {528, 630},
                    {538, 630},
                    101,
                    "drill_sound.mp3",
                    [](const LegDoctorPlay* l) { return float(l->openWound->getTag()); },
                    100}));

// The same 51 moves give different readings: the wax counts to 255, so 51 / 255 is 20 percent,
// while the drill's tag goes from -1 to 50 and is shown directly as 50 percent.
TEST_F(LegDoctor, TheProgressBarFollowsTheWaxAndTheDrill) {
  startAt(1);
  host.touchDown(kStickTray);
  rub({529, 434}, {539, 434}, 51);
  EXPECT_FLOAT_EQ(barPercent(level), 20.0f);
  // The finger is lifted before the second startAt, which builds a new level on the same host, so
  // no touch is left over from the first.
  host.touchUp();

  startAt(11);
  host.touchDown(kTray);
  rub({528, 630}, {538, 630}, 51);
  EXPECT_EQ(level->openWound->getTag(), 50);
  EXPECT_FLOAT_EQ(barPercent(level), 50.0f) << "the bar reads the wound's tag";
}

// Finds the edges of the drill's target by single moves, each pair one point apart. At finger x
// 411 the bit's centre is 321 and its box ends at 331, just touching the bone; at 410 it ends at
// 330 and misses. At finger y 732 the centre is 777 and the box starts at 767, the bone's upper
// edge.
TEST_F(LegDoctor, TheDrillBoxIsFixedInLayerPoints) {
  startAt(11);
  // The bit's 20-point hit box is 90 left of and 45 above the finger; the bone spans x 331 to
  // 531 and y 567 to 767, edges included.
  struct Probe {
    eng::Vec2 finger;
    bool drills;
  };
  // The first row varies x and the second y, while the other coordinate stays well inside the
  // bone, so each result depends on one edge.
  const Probe probes[] = {
      {{410, 630}, false}, {{411, 630}, true}, {{631, 630}, true}, {{632, 630}, false},
      {{528, 511}, false}, {{528, 512}, true}, {{528, 732}, true}, {{528, 733}, false},
  };
  host.touchDown(kTray);
  // The tag is compared with its value before each move, so a wrong probe is reported alone and
  // does not shift the results after it.
  int tag = level->openWound->getTag();
  for (const Probe& p : probes) {
    host.touchMove(p.finger);
    int now = level->openWound->getTag();
    EXPECT_EQ(now - tag, p.drills ? 1 : 0) << "finger " << p.finger.x << ", " << p.finger.y;
    tag = now;
  }
}

// Where two strips lie under the carried one, the lower number wins, unless it has been pulled
// already. Laying it ends the hold while the finger is still down, and the strip then has to be
// pulled before the roll gives another.
TEST_F(LegDoctor, TheFirstUnpulledStripUnderTheCarriedOneIsLaid) {
  startAt(2);
  // Held at (421, 400) the carried strip covers the places of strips 3 and 4.
  host.touchDown(kRollTray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_EQ(level->stripInHand->getPosition(), kRollTray);
  EXPECT_TRUE(arrowShown(level, 1) && arrowShown(level, 4)) << "an arrow on every strip";
  host.drag({421, 400}, 10);
  EXPECT_EQ(level->selectedStrip, 3);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(played("bandAidsound.mp3"), 1);
  EXPECT_TRUE(handHintShown(level)) << "the hand presses on the laid strip";
  EXPECT_FALSE(arrowShown(level, 1));
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  // The laid strip appears and the carried one is parked off screen only after a short animation,
  // while selectedStrip was already set at the moment of contact.
  host.advance(0.6);
  EXPECT_TRUE(level->waxStrips[3]->isVisible());
  EXPECT_FALSE(level->waxStrips[4]->isVisible());
  EXPECT_EQ(level->stripInHand->getPosition(), (eng::Vec2{5000, 5000}));

  // While it waits for its pull the roll gives no second strip, and strip 4 cannot be torn.
  host.touchDown(kRollTray);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.tap(level->waxStrips[4]->getPosition());
  EXPECT_EQ(level->stripsPulled, 0);
  host.tap(level->waxStrips[3]->getPosition());
  EXPECT_EQ(level->stripsPulled, 1);
  // Covers both the strip coming off and the roll's rest after it, about a second each; an earlier
  // touch on the roll would be refused.
  host.advance(2.1);

  // Strip 3 is pulled: the same spot now lays strip 4.
  host.touchDown(kRollTray);
  host.drag({421, 400}, 10);
  EXPECT_EQ(level->selectedStrip, 4);
}

// Timeline from the tap: the strip comes off for a second, then selectedStrip returns to 0 and the
// hand hint to the roll. At about 1.5 s the roll still refuses the touch, at about 2.1 s it gives
// a strip again.
TEST_F(LegDoctor, APullBlocksTheRollForASecondAndCountsOnce) {
  startAt(2);
  press(kRollTray, level->waxStrips[3]->getPosition(), 20);
  host.touchUp();
  ASSERT_EQ(level->selectedStrip, 3);
  host.advance(0.6);

  host.tap(level->waxStrips[3]->getPosition());
  EXPECT_EQ(level->stripsPulled, 1);
  // A tag of 100 marks the strip as pulled. It is set at once, before the strip has come off.
  EXPECT_EQ(level->waxStrips[3]->getTag(), 100);
  EXPECT_EQ(level->waxStrips[3]->pictureName(), "WexTapeSingleWithHair.png");
  EXPECT_EQ(played("paperrip.mp3"), 1);
  // This tap falls into the coming-off animation. Counting it would thin the hair twice and reach
  // the fourth pull with a strip still on the leg.
  host.tap(level->waxStrips[3]->getPosition());  // again, while it comes off
  EXPECT_EQ(level->stripsPulled, 1);
  EXPECT_EQ(played("paperrip.mp3"), 1);

  host.advance(1.0);  // the strip has come off: end of the pull
  EXPECT_EQ(level->selectedStrip, 0);
  EXPECT_EQ(level->waxStrips[3]->getScaleX(), 0.0f);
  EXPECT_TRUE(handHintShown(level)) << "the hand is back on the roll";
  host.advance(0.5);
  host.touchDown(kRollTray);
  EXPECT_FALSE(level->toolHeld) << "the roll rests for a second after a pull";
  host.touchUp();
  host.advance(0.6);
  host.touchDown(kRollTray);
  EXPECT_TRUE(level->toolHeld);
  EXPECT_TRUE(arrowShown(level, 1));
  EXPECT_FALSE(arrowShown(level, 3)) << "no arrow on the pulled strip";
}

// Goes through all four strips. The opacity drops from 255 to 205, 155 and 105; the fourth pull
// does not stop at 55 but takes the hair to 0 and moves on to step 3.
TEST_F(LegDoctor, TheHairThinsByFiftyAPullAndGoesAfterTheFourth) {
  startAt(2);
  // The lower strips first: the way up to the upper ones passes over them.
  const int order[] = {3, 4, 1, 2};
  const int expectedHair[] = {205, 155, 105};
  for (int pull = 1; pull <= 4; ++pull) {
    int k = order[pull - 1];
    press(kRollTray, level->waxStrips[k]->getPosition(), 20);
    host.touchUp();
    // Stops the test here if another strip was laid on the way, since the tap below would then be
    // aimed at the wrong one.
    ASSERT_EQ(level->selectedStrip, k);
    host.advance(0.6);
    host.tap(level->waxStrips[k]->getPosition());
    host.advance(0.6);
    if (pull < 4) {
      EXPECT_EQ(level->legHair->getOpacity(), expectedHair[pull - 1]) << "pull " << pull;
      EXPECT_EQ(level->step, 2);
    }
    // Together with the 0.6 s above this passes the roll's rest, so the next round can pick up a
    // strip.
    host.advance(1.5);
  }
  EXPECT_EQ(level->stripsPulled, 4);
  EXPECT_EQ(level->legHair->getOpacity(), 0);
  EXPECT_EQ(level->step, 3);
  host.advance(2.5);
  EXPECT_EQ(level->waxTapeTool->getScaleX(), 0.0f);
  EXPECT_FLOAT_EQ(level->clothTool->getScaleX(), 1.0f);
}

// A drop without a target leaves selectedStrip at 0, so unlike after a pull the roll can be used
// again right away, even during the flight back.
TEST_F(LegDoctor, ADroppedStripFliesBackToTheRollAndIsParked) {
  startAt(2);
  press(kRollTray, kNowhere, 10);
  EXPECT_EQ(level->stripInHand->getPosition(), kNowhere);
  host.touchUp();
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  host.advance(0.6);
  EXPECT_EQ(level->stripInHand->getPosition(), (eng::Vec2{5000, 50000}));
  EXPECT_TRUE(handHintShown(level));
  EXPECT_EQ(level->selectedStrip, 0);

  // Picked again while still flying back, the strip stays under the finger.
  press(kRollTray, kNowhere, 5);
  host.touchUp();
  host.advance(0.2);
  // The new pick comes 0.2 s into the flight. Half a second later the old flight would be over, so
  // if it were still running it would have carried the strip away from the finger and parked it.
  press(kRollTray, {600, 300}, 10);
  host.advance(0.5);
  EXPECT_EQ(level->stripInHand->getPosition(), (eng::Vec2{600, 300}));
}

// The step changes to 6 on contact, but the syringe goes on working: by about 2 s it shows its
// last picture and the antiseptic is gone, and after 3 s the viewer starts to pop in. Code that
// relies on the step number alone would run ahead of these animations.
TEST_F(LegDoctor, TheInjectionPutsTheNeedleOnThePointAndFadesTheAntiseptic) {
  startAt(5);
  press(kSyringeTray, {429, 642}, 20);
  EXPECT_EQ(level->step, 6);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.advance(0.55);
  // The needle is the picture's bottom-left corner.
  EXPECT_EQ(level->injectionTool->getPosition(), (eng::Vec2{519, 732}));
  EXPECT_EQ(played("injection_levels.mp3"), 1);
  host.advance(1.5);
  EXPECT_EQ(level->injectionTool->pictureName(), "Leg_Injection_3.png");
  EXPECT_EQ(level->purpleLiquid->getOpacity(), 0);
  EXPECT_EQ(level->xrayTool->getScaleX(), 0.0f) << "the viewer waits for its 3 s";
  host.advance(1.1);
  EXPECT_GT(level->xrayTool->getScaleX(), 0.0f);
}

// Covers both ways to let go of the viewer: a drop away from the point hides the bone again, while
// reaching the point keeps the viewer there and moves on to step 7.
TEST_F(LegDoctor, TheXrayShowsTheBoneInItsWindowAndHidesItWhenDropped) {
  startAt(6);
  host.touchDown(kTray);
  EXPECT_TRUE(level->xrayImage->isVisible());
  // The bone image is a child of the viewer, so this position is in the viewer's own space and
  // holds wherever the viewer is carried.
  EXPECT_EQ(level->xrayImage->getPosition(), (eng::Vec2{150, 150})) << "middle of the viewer";
  host.touchUp();
  host.advance(0.55);
  EXPECT_FALSE(level->xrayImage->isVisible());

  press(kTray, {425, 589}, 20);
  EXPECT_EQ(level->step, 7);
  host.touchUp();
  host.advance(2.6);
  EXPECT_EQ(level->xrayTool->getPosition(), (eng::Vec2{425, 589}));
  EXPECT_EQ(played("beep.mp3"), 1) << "after two rounds of the bone pictures";
  EXPECT_EQ(level->penTool->getScaleX(), 0.0f) << "the pen waits for its 4.5 s";
}

// The beam is 176 left of and 178 above the finger: from the tray at (384, 130) the sparks appear
// at (208, 308). Each hit takes 5 off a pimple's opacity, so 51 moves clear 255, and each cleared
// pimple is worth 20 percent of the bar.
TEST_F(LegDoctor, DroppingTheLaserStopsItsSparksAndTheBarCountsAllPimples) {
  startAt(10);
  host.touchDown(kTray);
  EXPECT_EQ(level->laserTool->getPosition(), (eng::Vec2{384, -70})) << "200 below the finger";
  EXPECT_TRUE(level->laserParticle->isActive());
  EXPECT_EQ(level->laserParticle->getPosition(), (eng::Vec2{208, 308}));
  host.touchUp();
  EXPECT_FALSE(level->laserParticle->isActive());
  host.advance(0.6);
  host.touchDown(kTray);
  EXPECT_TRUE(level->laserParticle->isActive()) << "picked again: the sparks restart";

  for (int k = 1; k <= 5; ++k) {
    // The beam offset reversed, which puts the sparks exactly on the pimple. The finger jumps
    // there in one move, so no hits are spent on the way.
    eng::Vec2 finger = level->pimples[k]->getPosition() + eng::Vec2{176, -178};
    host.touchMove(finger);
    EXPECT_EQ(level->laserParticle->getPosition(), level->pimples[k]->getPosition());
    // The jump above already counts as one hit: 1 + 50 = 51 for the first four pimples. The fifth
    // gets 1 + 49 = 50, which leaves 255 - 250 = 5.
    rub(finger + eng::Vec2{2, 0}, finger, k < 5 ? 50 : 49);
    if (k < 5) {
      EXPECT_EQ(level->pimples[k]->getOpacity(), 0) << "51 moves burn pimple " << k;
      EXPECT_FLOAT_EQ(barPercent(level), 20.0f * static_cast<float>(k));
    }
  }
  EXPECT_EQ(level->pimples[5]->getOpacity(), 5);
  EXPECT_LT(barPercent(level), 100.0f);
  EXPECT_EQ(level->step, 10);
  // One more hit, with the beam at (360, 405), finishes the fifth pimple. The step ends on this
  // same move, not on the next one as in the build-up steps.
  host.touchMove({536, 227});
  EXPECT_FLOAT_EQ(barPercent(level), 100.0f);
  EXPECT_EQ(level->step, 11);
  EXPECT_FALSE(level->laserParticle->isActive());
  host.touchUp();
  host.advance(1.1);
  EXPECT_EQ(level->laserTool->getScaleX(), 0.0f) << "the laser shrinks away at home";
  EXPECT_EQ(level->laserTool->pictureName(), "Hand_LaserToolPanal.png");
}

// The half size belongs to resting on the tray, so it must come back after every drop, not just
// when the rod first pops in.
TEST_F(LegDoctor, TheRodRestsAtHalfSizeAndIsFullSizeWhileCarried) {
  startAt(12);
  EXPECT_FLOAT_EQ(level->steelPipe->getScaleX(), 0.5f);
  host.touchDown(kRodTray);
  EXPECT_FLOAT_EQ(level->steelPipe->getScaleX(), 1.0f);
  host.touchMove(kNowhere);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(level->steelPipe->getPosition(), kRodTray);
  EXPECT_FLOAT_EQ(level->steelPipe->getScaleX(), 0.5f);

  press(kRodTray, {418, 536}, 20);
  EXPECT_EQ(level->step, 13);
  host.touchUp();
  // The step is already 13 while the rod slides in; only afterwards is the rod hidden and the
  // wound's picture changed to show it in place.
  host.advance(0.6);
  EXPECT_FALSE(level->steelPipe->isVisible());
  EXPECT_EQ(level->openWound->pictureName(), "Leg_OpenWound_3.png");
  EXPECT_EQ(played("metalhitsound.mp3"), 1);
}

// The screws may be done in either order. The step ends when both are in, and from then on a tap
// on the wound is what leads to step 15.
TEST_F(LegDoctor, ScrewTwoFirstEndsTheStepOnceAndOnlyATapOnTheWoundGoesOn) {
  startAt(13);
  EXPECT_EQ(level->screws[1]->getOpacity(), 255);
  host.tap(level->openWound->getPosition());
  EXPECT_EQ(level->step, 13) << "the wound is no tap target before step 14";

  // Added to a screw's position it gives the finger's place, as the screwdriver's tip is 105 left
  // of and 166 below the finger.
  const eng::Vec2 grip{105, 166};
  press(kTray, level->screws[2]->getPosition() + grip, 20);
  // A tag of 50 marks a screw that is in, -1 one not yet touched. The arrows follow the tags, so
  // just screw 1 keeps its arrow.
  EXPECT_EQ(level->screws[2]->getTag(), 50);
  EXPECT_EQ(level->screws[2]->pictureName(), "FootSurgery_screw_4.png");
  EXPECT_EQ(level->screws[1]->getTag(), -1);
  EXPECT_TRUE(arrowShown(level, 1));
  EXPECT_FALSE(arrowShown(level, 2));
  host.drag(level->screws[1]->getPosition() + grip, 20);
  EXPECT_EQ(level->step, 14);
  // The finger is still down but the tool is no longer held, so passing the screws again must
  // neither turn them nor play the sound a third time.
  host.drag(level->screws[2]->getPosition() + grip, 20);  // over both again
  host.touchUp();
  EXPECT_EQ(played("ScrewSound.mp3"), 2);
  EXPECT_EQ(level->step, 14);

  host.advance(1.1);
  EXPECT_TRUE(handHintShown(level)) << "the hand presses on the wound";
  host.advance(2.0);
  EXPECT_EQ(level->stitchTool->getScaleX(), 0.0f) << "no tool is presented for the tap";
  EXPECT_TRUE(level->openWound->isVisible());

  host.tap(level->openWound->getPosition());
  EXPECT_EQ(level->step, 15);
  host.advance(0.1);
  EXPECT_FALSE(level->openWound->isVisible());
  EXPECT_FALSE(level->skinHolder->isVisible());
  EXPECT_FALSE(level->penMark->isVisible());
  EXPECT_TRUE(level->cutStitch->isVisible());
  host.tap(level->cutStitch->getPosition());
  EXPECT_EQ(level->step, 15) << "a second tap does nothing more";
}

// The tag of cutStitch is the number of the next point: it starts at 1, becomes k + 1 after staple
// k and ends at 7, and the stitch picture goes along with it. Points are taken in order, one per
// run of the stapler.
TEST_F(LegDoctor, StaplesGoInOneAtATimeAndTheMoveAfterTheSixthEndsTheStep) {
  startAt(15);
  const eng::Vec2 grip{86, 70};
  press(kTray, level->staplePoints[1] + grip, 20);
  EXPECT_EQ(level->cutStitch->getTag(), 2);
  EXPECT_EQ(level->cutStitch->pictureName(), "Leg_CutStitch_2.png");
  EXPECT_TRUE(arrowShown(level, 15)) << "the arrow moves on to point 2";
  // Reaching point 2 during the first run is not remembered; a further move is needed once the
  // stapler has finished.
  host.touchMove(level->staplePoints[2] + grip);
  EXPECT_EQ(level->cutStitch->getTag(), 2) << "the stapler is still working";

  for (int k = 2; k <= 6; ++k) {
    // Slightly longer than the stapler's half second. A resting finger sends no moves, so the
    // staple goes in with the touchMove that follows, even when it repeats the same place.
    host.advance(0.55);  // the finger rests; the stapler finishes
    host.touchMove(level->staplePoints[k] + grip);
    EXPECT_EQ(level->cutStitch->getTag(), k + 1) << "staple " << k;
  }
  EXPECT_EQ(played("Stapler_1.mp3"), 6);
  EXPECT_FALSE(arrowShown(level, 15)) << "no arrow after the sixth staple";
  EXPECT_EQ(level->step, 15);
  EXPECT_TRUE(level->toolHeld);
  // As in the build-up steps, the full count is acted on at the next move, wherever the finger is.
  host.touchMove(kNowhere);
  EXPECT_EQ(level->step, 16);
  EXPECT_FALSE(level->toolHeld);
}

// Letting go in the middle must end the stapler's animation as well as start the way home.
// Otherwise it would go on over the tray picture or still show up among the running actions.
TEST_F(LegDoctor, TheStaplerLetGoMidStaplingStopsAndRests) {
  startAt(15);
  press(kTray, level->staplePoints[1] + eng::Vec2{86, 70}, 20);
  ASSERT_EQ(level->cutStitch->getTag(), 2);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(level->stitchTool->pictureName(), "ArmDoctor_StitichTool_panel.png");
  EXPECT_EQ(level->stitchTool->getPosition(), kTray);
  EXPECT_EQ(level->stitchTool->getNumberOfRunningActions(), 0);
}

// The last step has no tool to follow: the carried plaster shrinks to nothing, a separate sprite
// on the leg takes its place, and the next button starts to move. Step 17 stays, and later taps
// find nothing to pick up.
TEST_F(LegDoctor, ThePlasterEndsTheLevelWithTheSparkleAndTheNextButton) {
  startAt(16);
  press(kTray, {417, 520}, 20);
  EXPECT_EQ(level->step, 17);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(played("bandAidsound.mp3"), 1);
  EXPECT_EQ(level->bandAidTool->getScaleX(), 0.0f);
  EXPECT_TRUE(level->plaster->isVisible());
  EXPECT_GT(level->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  // Nothing on the body or the tray answers any more.
  host.tap(kTray);
  host.tap({417, 520});
  EXPECT_EQ(level->step, 17);
  EXPECT_FALSE(level->toolHeld);
}

}  // namespace
