// The leg nail level's steps at their edges: what a touch may and may not do in each step.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/random.h"
#include "game/app/globals.h"
#include "leg_nail_fixture.h"

namespace {

using LegNail = LegNailFixture;
using Member = eng::Sprite* LegNailDoctorPlay::*;

constexpr eng::Vec2 kNowhere = LegNailFixture::kNowhere;

// One row of the table below: a value for the global whichCharSelected and the file name of the
// picture the character sprite must then show.
struct CharacterCase {
  int whichChar;
  const char* picture;
};

// googletest finds this by argument-dependent lookup and prints the character number in a failure,
// instead of the raw bytes of the struct.
void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << "whichCharSelected " << c.whichChar;
}

class LegNailCharacter : public LegNailFixture,
                         public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(LegNailCharacter, ShowsTheBoyOnlyForCharacterOne) {
  // The global outlives the test, so it is put back as soon as startLevel has read it and before
  // the checks. A failed check then cannot leave another character selected for later tests.
  int saved = whichCharSelected;
  whichCharSelected = GetParam().whichChar;
  startLevel();
  whichCharSelected = saved;
  EXPECT_EQ(level->character->pictureName(), GetParam().picture);
  EXPECT_EQ(level->expression->pictureName(), "LegNail_normal.png");
}

// 0 and 2 lie on either side of 1 and both expect the girl, so the level must test for exactly 1
// and not for "non-zero" or "at least 1".
INSTANTIATE_TEST_SUITE_P(Choices, LegNailCharacter,
                         ::testing::Values(CharacterCase{1, "LegNail_boy.png"},
                                           CharacterCase{0, "LegNail_girl.png"},
                                           CharacterCase{2, "LegNail_girl.png"}));

TEST_F(LegNail, StartsWithEveryToolAndTheBoneViewAtScaleZeroAndNothingToTouch) {
  // Set to another value first, so that the 2 read below must have been written by starting the
  // level and not left by an earlier test.
  whichLevel = 0;
  startLevel();
  EXPECT_EQ(whichLevel, 2);
  EXPECT_EQ(level->step, 1);
  EXPECT_EQ(level->iconAd, nullptr) << "no icon ad is loaded";
  EXPECT_FLOAT_EQ(StoreiconadX, 83);
  EXPECT_FLOAT_EQ(StoreiconadY, 345);

  // Pointers to members name the sprites without needing a level, so one loop can check all eight
  // tools on the level of this test.
  const Member tools[] = {&LegNailDoctorPlay::clothTool,   &LegNailDoctorPlay::iceTool,
                          &LegNailDoctorPlay::cottonTool,  &LegNailDoctorPlay::nailTool,
                          &LegNailDoctorPlay::xrayTool,    &LegNailDoctorPlay::stitchTool,
                          &LegNailDoctorPlay::bandAidTool, &LegNailDoctorPlay::screwDriver};
  for (Member m : tools) {
    eng::Sprite* tool = level->*m;
    EXPECT_EQ(tool->getScaleX(), 0.0f) << tool->getName();
    EXPECT_FLOAT_EQ(tool->getPosition().y, 135) << tool->getName();
  }
  // The tools share three spots in one row: x 194, 394 and 594 at y 135. The screwdriver waits at
  // the same spot as the ice pack, which is why only scale and step decide what a touch there
  // finds.
  EXPECT_FLOAT_EQ(level->clothTool->getPosition().x, 194);
  EXPECT_FLOAT_EQ(level->iceTool->getPosition().x, 394);
  EXPECT_FLOAT_EQ(level->cottonTool->getPosition().x, 594);
  EXPECT_FLOAT_EQ(level->screwDriver->getPosition().x, 394);
  EXPECT_EQ(level->xrayLayer->getScaleX(), 0.0f);
  EXPECT_FALSE(level->tipProbe->isVisible());
  EXPECT_FLOAT_EQ(level->tipProbe->getBoundingBox().size.width, 40) << "twice its picture";

  // Tags: the cuts count staples from 0, every other sprite starts untagged.
  EXPECT_EQ(level->cutStitches[1]->getTag(), 0);
  EXPECT_EQ(level->cutStitches[2]->getTag(), 0);
  for (eng::Sprite* s : {level->germs[1], level->nails[2], level->boneParts[3], level->screws[1],
                         level->bandAids[2]})
    EXPECT_EQ(s->getTag(), -1) << s->getName();

  // Nothing to pick before the first PlayFunc (not even on the very spot of a tool at scale 0),
  // nor while the cloth pops in.
  host.tap(kLeftTray);
  host.tap(kTray);
  host.advance(1.3);
  // Guards the timing: if the pop-in were already over after 1.3 s, the refused touch below would
  // prove nothing about a tool that is still growing.
  ASSERT_GT(level->clothTool->getNumberOfRunningActions(), 0);
  host.touchDown(kLeftTray);
  host.touchUp();
  EXPECT_FALSE(level->toolHeld);
  // The sound count covers the two taps and the touch together. It also catches a pick that ended
  // again when the finger lifted, which toolHeld no longer shows at this point.
  EXPECT_EQ(played("tools_picked.mp3"), 0);

  // The back key does nothing in the level.
  host.back();
  // One tick gives a scene change asked for by the back key the chance to happen before the
  // running level is compared.
  host.tick();
  EXPECT_EQ(runningLevel(), level);
  EXPECT_EQ(level->step, 1);
}

TEST_F(LegNail, OnlyTheToolOfTheCurrentStepCanBePicked) {
  // After this jump the cloth, the ice pack and the cotton are all at full size, so the two taps
  // that follow are refused because of the step and not because of the scale.
  startAt(1);
  host.tap(kTray);  // the ice pack, grown but of step 2
  host.tap(kRightTray);
  EXPECT_EQ(played("tools_picked.mp3"), 0);
  host.touchDown(kLeftTray);
  EXPECT_TRUE(level->toolHeld);
  EXPECT_EQ(level->clothTool->pictureName(), "FootSurgery_ClothTool.png");
  host.touchUp();

  // The step is changed by hand without PlayFunc, which shows that the pick rule reads `step`
  // itself.
  level->step = 2;
  // Gives the cloth, let go just above, the time to get back to its tray spot. Otherwise the tap
  // there would miss it and pass for the wrong reason.
  host.advance(1.0);
  host.tap(kLeftTray);
  EXPECT_FALSE(level->toolHeld) << "the cloth belongs to step 1";
  host.touchDown(kTray);
  EXPECT_TRUE(level->toolHeld);
}

TEST_F(LegNail, ClothDroppedHalfWayKeepsTheCleaningAndTheNextPickResetsTheBar) {
  startAt(1);
  press(kLeftTray, {380, 830}, 20);
  // Forty short moves that stay over patches 1 and 2. The opacities are read afterwards and not
  // computed, because the drag from the tray may already have cleaned a little on its way in.
  rub({375, 830}, {385, 830}, 40);
  int dirt1 = level->nailDirt[1]->getOpacity();
  int dirt2 = level->nailDirt[2]->getOpacity();
  ASSERT_LT(dirt1, 255);
  ASSERT_LT(dirt2, 255);
  EXPECT_EQ(level->nailDirt[3]->getOpacity(), 255) << "not under the cloth";
  float shown = level->gamePanel->progressFront->getPercentage();
  // The bar is the share of dirt removed from all five patches, 5 * 255 = 1275. If patches 1 and 2
  // both stood at 135, the sum left would be 270 + 765 = 1035, and the bar would show 240 / 1275,
  // about 18.8 percent.
  EXPECT_NEAR(shown, (1275.0f - (dirt1 + dirt2 + 3 * 255)) / 1275.0f * 100.0f, 0.01f);

  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  // Just longer than the 0.5 s after which the cloth is home and the hint returns.
  host.advance(0.55);
  EXPECT_EQ(level->clothTool->getPosition(), kLeftTray);
  EXPECT_EQ(level->clothTool->pictureName(), "FootSurgery_ClothTool_panal.png");
  EXPECT_EQ(level->clothTool->getLocalZOrder(), 0);
  EXPECT_EQ(level->nailDirt[1]->getOpacity(), dirt1);
  EXPECT_EQ(level->nailDirt[2]->getOpacity(), dirt2);
  EXPECT_TRUE(handHintShown(level)) << "the press hint is back 0.5 s after the drop";

  // The pick sets only the bar to 0; the patches keep their opacity. The next move works the bar
  // out again from the patches, so it jumps back to the old progress and does not count up from
  // nothing.
  host.touchDown(kLeftTray);
  EXPECT_EQ(level->gamePanel->progressFront->getPercentage(), 0.0f);
  host.touchMove({380, 830});
  // The one move takes 3 from each of the two patches under the cloth, hence the 6. With both at
  // 135 before it, the bar would go to 246 / 1275, about 19.3 percent.
  EXPECT_NEAR(level->gamePanel->progressFront->getPercentage(),
              (1275.0f - (dirt1 + dirt2 - 6 + 3 * 255)) / 1275.0f * 100.0f, 0.01f);
}

TEST_F(LegNail, ClothCleansEveryPatchUnderItAndAClearedPatchOnlyLosesItsArrow) {
  startAt(1);
  host.touchDown(kLeftTray);
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(arrowShown(level, k)) << k;
  // Clears the middle one of three neighbours by hand, so that a single move meets both dirty
  // patches and a clean one.
  level->nailDirt[4]->setOpacity(0);
  // One move costs a dirty patch 3 of its 255, giving 252. The clean patch must stay at 0 and not
  // go below it, and it loses its arrow in this same move; patches 1 and 2 lie outside the cloth
  // and keep theirs.
  host.touchMove({510, 730});  // over patches 3, 4 and 5
  EXPECT_EQ(level->nailDirt[3]->getOpacity(), 252);
  EXPECT_EQ(level->nailDirt[4]->getOpacity(), 0);
  EXPECT_EQ(level->nailDirt[5]->getOpacity(), 252);
  EXPECT_EQ(level->nailDirt[1]->getOpacity(), 255);
  EXPECT_FALSE(arrowShown(level, 4));
  EXPECT_TRUE(arrowShown(level, 3));
  EXPECT_TRUE(arrowShown(level, 1));
  EXPECT_EQ(level->step, 1);
}

TEST_F(LegNail, IceStepEndsOnTheMoveAfterTheSwellingIsGone) {
  startAt(2);
  host.touchDown(kTray);
  // The swelling reaches 0 exactly on the last of these moves, at 255 / 85 = 3 a move. Any faster
  // and a later move of the loop would already have ended the step. The x switches between 359 and
  // 360 so that each move goes to a new point.
  for (int i = 0; i < 85; ++i) host.touchMove({359.0f + static_cast<float>(i % 2), 868});
  EXPECT_EQ(level->swollenToe->getOpacity(), 0);
  EXPECT_EQ(level->toeBlood->getOpacity(), 255) << "the blood fades in as the swelling goes";
  EXPECT_EQ(level->step, 2);
  EXPECT_TRUE(level->toolHeld);

  // The end of the step is noticed on a move wherever the ice pack is, so a point far from the toe
  // will do. The tool is let go by the level while the finger is still down, and lifting the
  // finger is then no drop.
  host.touchMove(kNowhere);  // anywhere
  EXPECT_EQ(level->step, 3);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0) << "no drop sound";
  host.advance(0.6);
  EXPECT_EQ(level->iceTool->getPosition(), kTray);
  EXPECT_EQ(level->iceTool->getLocalZOrder(), 0);
}

TEST_F(LegNail, OneTapInsideBothGermsRemovesBothAndEndsTheStep) {
  startAt(4);
  // A tap outside both germs comes first, to show that the step alone does not remove them.
  host.tap({600, 600});
  EXPECT_EQ(level->germs[1]->getTag(), -1);
  // The boxes of the two germs overlap here. The tap must not stop at the first germ it hits: both
  // get tag 100, each plays its sound, and the step ends at once.
  host.tap({380, 900});
  EXPECT_EQ(level->germs[1]->getTag(), 100);
  EXPECT_EQ(level->germs[2]->getTag(), 100);
  EXPECT_EQ(played("tube.mp3"), 2);
  EXPECT_EQ(level->step, 5);
  host.tap({380, 900});
  EXPECT_EQ(played("tube.mp3"), 2) << "a removed germ is not removed again";
  host.advance(1.1);
  // The germ started at y 883, so 883 + 500 = 1383.
  EXPECT_FLOAT_EQ(level->germs[1]->getPosition().y, 1383) << "moved up by 500";
}

TEST_F(LegNail, NailPiecesFlyToARandomWholeXAtHeight500AndThePliersLeave) {
  // Seeded before the level starts, so that the flights are the same in each run.
  eng::seedRandom(7);
  startAt(5);
  // The jaws of the pliers sit 90 left of and 60 below the finger, so the finger is led to 90
  // right of and 60 above the nail.
  press(kTray, level->nails[1]->getPosition() + eng::Vec2{90, 60}, 20);
  EXPECT_EQ(level->nailTool->getLocalZOrder(), 5);
  // The same touch goes on to the second piece: the pliers stay in the hand after the first one
  // and leave only when both are pulled.
  host.drag(level->nails[2]->getPosition() + eng::Vec2{90, 60}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 6);
  EXPECT_EQ(played("DT_cutter.mp3"), 2);
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  host.advance(2.0);
  // Only the range of x and its being a whole number are checked, so the test holds for another
  // seed as well; y is the same for both pieces. By now they have also faded out.
  for (int k = 1; k <= 2; ++k) {
    eng::Vec2 at = level->nails[k]->getPosition();
    EXPECT_GE(at.x, 100) << k;
    EXPECT_LE(at.x, 700) << k;
    EXPECT_EQ(at.x, std::round(at.x)) << k;
    EXPECT_FLOAT_EQ(at.y, 500) << k;
    EXPECT_EQ(level->nails[k]->getOpacity(), 0) << k;
  }
  EXPECT_GT(level->nailTool->getPosition().x, 768) << "the pliers left to the right";
}

TEST_F(LegNail, ViewerCanBeTappedOnlyAfterItsScanAndThenOpensTheBoneView) {
  startAt(6);
  press(kTray, {432, 681}, 20);
  // The level took the viewer over when it reached the viewing point, so the step is already 7 and
  // lifting the finger does not send it home.
  host.touchUp();
  EXPECT_EQ(level->step, 7);
  host.advance(2.0);
  host.tap({432, 681});  // still scanning
  EXPECT_EQ(level->step, 7);
  // 2.0 + 2.6 = 4.6 s after the viewer was placed the scan is over. The beep has played once, and
  // the tap refused before now works at the same point.
  host.advance(2.6);
  EXPECT_EQ(played("beep.mp3"), 1);
  host.tap({432, 681});
  EXPECT_EQ(level->step, 8);
  host.advance(0.8);
  EXPECT_FLOAT_EQ(level->xrayLayer->getScaleX(), 1.0f);
  EXPECT_EQ(level->xrayTool->getScaleX(), 0.0f);
}

TEST_F(LegNail, BonePieceSnapsOnlyOnItsOwnTargetAndNoneIsTakenWhileOneFliesHome) {
  startAt(9);
  // Read before the drag, as the place the piece must return to exactly.
  eng::Vec2 home1 = level->boneParts[1]->getPosition();
  press(home1, level->boneTargets[2], 20);
  // Over a wrong target the piece just stays in the hand: it is still the selected one, its tag is
  // unchanged, and lifting the finger counts as an ordinary drop.
  EXPECT_EQ(level->selectedBone, 1);
  EXPECT_EQ(level->boneParts[1]->getTag(), -1) << "piece 2's place is not piece 1's";
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);

  // The way home takes more than 0.2 s and at most the 0.6 s waited in all. Until it ends no other
  // piece can be taken, even one lying untouched in its own place.
  host.advance(0.2);  // piece 1 on its way home
  host.touchDown(level->boneParts[2]->getPosition());
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.advance(0.4);
  EXPECT_EQ(level->boneParts[1]->getPosition(), home1);
  EXPECT_EQ(level->selectedBone, 0);

  press(level->boneParts[2]->getPosition(), level->boneTargets[2], 20);
  // On its own target the piece is tagged 100 and leaves the hand during the move, before the
  // finger lifts. It then glides to the exact target point.
  EXPECT_EQ(level->boneParts[2]->getTag(), 100);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(level->selectedBone, 0);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(level->boneParts[2]->getPosition(), level->boneTargets[2]);
  // Pieces 1 and 3 are still missing, so the step goes on.
  EXPECT_EQ(level->step, 9);
}

TEST_F(LegNail, DrivingTheLowerScrewFirstEndsTheScrewStepOnce) {
  startAt(10);
  EXPECT_EQ(level->screws[1]->getOpacity(), 255);
  // The tip of the screwdriver is 105 left of and 166 below the finger, so the finger is offset
  // the other way to put the tip on the screw.
  press(kTray, level->screws[2]->getPosition() + eng::Vec2{105, 166}, 20);
  EXPECT_EQ(level->screws[2]->getTag(), 50);
  EXPECT_EQ(level->screws[1]->getTag(), -1);
  host.drag(level->screws[1]->getPosition() + eng::Vec2{105, 166}, 20);
  EXPECT_EQ(level->step, 11);
  // Passing over a driven screw again must neither drive it twice nor end the step a second time;
  // the two sounds and the step still at 11 after the wait show it.
  host.drag(level->screws[2]->getPosition() + eng::Vec2{105, 166}, 20);
  host.touchUp();
  EXPECT_EQ(played("ScrewSound.mp3"), 2);
  EXPECT_EQ(level->screws[1]->pictureName(), "FootSurgery_screw_4.png");
  host.advance(3.1);
  EXPECT_EQ(level->step, 11);
  EXPECT_EQ(level->xrayLayer->getScaleX(), 0.0f) << "the bone view closed";
  EXPECT_FLOAT_EQ(level->stitchTool->getScaleX(), 1.0f);
  EXPECT_EQ(level->screwDriver->pictureName(), "FootSurgery__screwDriver_Use.png");
}

TEST_F(LegNail, EachCutTakesFourStaplesAtMostOneEveryHalfSecond) {
  startAt(11);
  // The staple point is 86 left of and 70 below the finger: (416, 540) gives (330, 470).
  press(kTray, {416, 540}, 20);  // the staple point over cut 1 only
  EXPECT_EQ(level->cutStitches[1]->getTag(), 1);
  EXPECT_EQ(level->cutStitches[1]->pictureName(), "LegNail_CutStitch_1.png");
  // Moves come 60 to the second, so these 20 take about 0.33 s and stay inside the half second the
  // first staple blocks.
  rub({412, 540}, {420, 540}, 20);
  EXPECT_EQ(level->cutStitches[1]->getTag(), 1) << "the stapler is still working";
  const char* pictures[] = {"LegNail_CutStitch_2.png", "LegNail_CutStitch_3.png",
                            "LegNail_CutStitch_4.png"};
  for (const char* picture : pictures) {
    // 31 moves take about 0.52 s, just over half a second, so each round has room for exactly one
    // more staple.
    rub({412, 540}, {420, 540}, 31);
    EXPECT_EQ(level->cutStitches[1]->pictureName(), picture);
  }
  // A full second more over a cut that has its four staples: no fifth one is counted or heard. The
  // other cut is still empty, which keeps the step at 11.
  rub({412, 540}, {420, 540}, 60);
  EXPECT_EQ(level->cutStitches[1]->getTag(), 4);
  EXPECT_EQ(level->cutStitches[2]->getTag(), 0);
  EXPECT_EQ(played("Stapler_1.mp3"), 4);
  EXPECT_EQ(level->step, 11);
}

TEST_F(LegNail, BandAidToolComesBackAsABandageAfterTheFirstBandAid) {
  startAt(12);
  press(kTray, {388, 487}, 20);
  EXPECT_EQ(level->bandAids[1]->getTag(), 10);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  // The band-aid counts as placed from the touch on, by its tag, but its sprite appears only
  // later: it is still hidden after 0.3 s and shown by 1.6 s.
  host.advance(0.3);
  EXPECT_FALSE(level->bandAids[1]->isVisible());
  host.advance(1.3);
  EXPECT_TRUE(level->bandAids[1]->isVisible());
  EXPECT_EQ(played("bandAidsound.mp3"), 1);
  EXPECT_EQ(level->bandAidTool->getPosition(), kTray);
  EXPECT_FLOAT_EQ(level->bandAidTool->getScaleX(), 1.0f);
  // This picture belongs only to the return after the first band-aid. Once the tool is picked and
  // dropped again, it rests with its usual tray picture.
  EXPECT_EQ(level->bandAidTool->pictureName(), "ArmDoctor_Bandage_Panal.png");

  host.touchDown(kTray);
  EXPECT_EQ(level->bandAidTool->pictureName(), "FootSurgery_bandAid_use.png");
  host.drag(kNowhere, 10);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(level->bandAidTool->pictureName(), "FootSurgery_bandAid_Panal.png");
  EXPECT_EQ(level->step, 12);
}

// Picking each dragged tool: its picture in the hand and its z while held (the drop and what it
// looks like back on the tray: tool_release_test.cpp).
struct ToolCase {
  // The step to jump to, which also names the case, since no step stands twice in the table.
  int step;
  Member tool;
  eng::Vec2 tray;
  const char* inUse;
  int heldZ;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class LegNailTool : public LegNailFixture, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(LegNailTool, TakesItsInUsePictureAndZ) {
  const ToolCase& c = GetParam();
  startAt(c.step);
  // Member access binds tighter than ->*, so this reads c.tool first and then takes that sprite
  // from the level.
  eng::Sprite* tool = level->*c.tool;
  host.touchDown(c.tray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_EQ(played("tools_picked.mp3"), 1);
  EXPECT_EQ(tool->pictureName(), c.inUse);
  EXPECT_EQ(tool->getLocalZOrder(), c.heldZ);
  host.drag(kNowhere, 10);
  EXPECT_TRUE(level->toolHeld) << "nothing is treated on the way";
}

// Steps 4, 7 and 8 are done with taps and step 9 with bone pieces, so they have no tool to list;
// the viewer of step 6 has its own test below. The first four tools are raised to z 5 while held,
// the last three stay at 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, LegNailTool,
    ::testing::Values(
        ToolCase{1, &LegNailDoctorPlay::clothTool, LegNailFixture::kLeftTray,
                 "FootSurgery_ClothTool.png", 5},
        ToolCase{2, &LegNailDoctorPlay::iceTool, LegNailFixture::kTray, "LegNail_IceTool.png", 5},
        ToolCase{3, &LegNailDoctorPlay::cottonTool, LegNailFixture::kRightTray, "Cotton_Use.png",
                 5},
        ToolCase{5, &LegNailDoctorPlay::nailTool, LegNailFixture::kTray, "NailTool_1.png", 5},
        ToolCase{10, &LegNailDoctorPlay::screwDriver, LegNailFixture::kTray,
                 "FootSurgery__screwDriver_Use.png", 0},
        ToolCase{11, &LegNailDoctorPlay::stitchTool, LegNailFixture::kTray,
                 "ArmDoctor_StitichTool_1.png", 0},
        ToolCase{12, &LegNailDoctorPlay::bandAidTool, LegNailFixture::kTray,
                 "FootSurgery_bandAid_use.png", 0}));

TEST_F(LegNail, ViewerKeepsItsZAndShowsTheSlidingHandAgainAfterADrop) {
  startAt(6);
  host.touchDown(kTray);
  EXPECT_EQ(level->xrayTool->pictureName(), "HandFront_Xray_1.png");
  EXPECT_EQ(level->xrayTool->getLocalZOrder(), 0);
  EXPECT_FALSE(handHintShown(level)) << "all hints go on the pick";
  host.drag(kNowhere, 10);
  host.touchUp();
  // Long enough for the viewer to glide home and for the hint, hidden by the pick, to be shown
  // again.
  host.advance(0.55);
  EXPECT_EQ(level->xrayTool->pictureName(), "FootSurgery_XrayTool_PANEL.png");
  EXPECT_TRUE(handHintShown(level));
}

}  // namespace
