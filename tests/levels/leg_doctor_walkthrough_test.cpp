// The leg doctor level played from the level selection to the next button with touches only,
// as a child would: down on the tool, moves over the targets, up. Once on the host directly
// (each step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/screens/level_screen.h"
#include "leg_doctor_fixture.h"
#include "walkthrough_script.h"

namespace {

using LegDoctorWalkthrough = LegDoctorFixture;

constexpr eng::Vec2 kStickTray{401, 162};
constexpr eng::Vec2 kRollTray{400, 137};
constexpr eng::Vec2 kSyringeTray{399, 167};
constexpr eng::Vec2 kPenTray{384, 120};
constexpr eng::Vec2 kTray{384, 130};
constexpr eng::Vec2 kRodTray{384, 140};

TEST_F(LegDoctorWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({150, 475});
  host.tick();
  level = runningLevel();
  ASSERT_NE(level, nullptr) << "the fourth level button opens the leg doctor level";
  EXPECT_EQ(level->step, 1);
  host.advance(2.1);

  // 1: spread the wax; the stick's tip is 110 left of and 80 above the finger.
  press(kStickTray, {529, 434}, 20);
  rub({519, 434}, {539, 434}, 250);
  host.touchUp();
  EXPECT_EQ(level->waxLayer->getOpacity(), 255);
  EXPECT_EQ(level->step, 2);
  host.advance(3.1);

  // 2: lay each strip and tear it off, the lower two first (the way up passes over them).
  for (int k : {3, 4, 1, 2}) {
    press(kRollTray, level->waxStrips[k]->getPosition(), 20);
    host.touchUp();
    ASSERT_EQ(level->selectedStrip, k);
    host.advance(0.6);
    host.tap(level->waxStrips[k]->getPosition());
    EXPECT_EQ(level->waxStrips[k]->getTag(), 100) << "strip " << k;
    host.advance(2.2);
  }
  EXPECT_EQ(level->stripsPulled, 4);
  EXPECT_EQ(level->step, 3);
  host.advance(2.0);

  // 3: wipe the wax off with the cloth.
  press(kRollTray, {419, 514}, 20);
  rub({380, 514}, {460, 514}, 250);
  host.touchUp();
  EXPECT_EQ(level->waxLayer->getOpacity(), 0);
  EXPECT_EQ(level->step, 4);
  host.advance(2.1);

  // 4: dab the antiseptic; the bud's tip is 45 right of and 75 above the finger.
  press(kRollTray, {374, 480}, 20);
  rub({354, 480}, {394, 480}, 260);
  host.touchUp();
  EXPECT_EQ(level->purpleLiquid->getOpacity(), 255);
  EXPECT_EQ(level->step, 5);
  host.advance(2.1);

  // 5: the syringe over the injection point.
  press(kSyringeTray, {429, 642}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 6);
  host.advance(4.1);

  // 6: the x-ray viewer over the x-ray point.
  press(kTray, {425, 589}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 7);
  host.advance(5.6);

  // 7 and 8: the pen's tip is 76 left of and 59 below the finger, the blade 160 left of and 30
  // above it; both run up and down the line.
  press(kPenTray, {498, 567}, 20);
  rub({498, 520}, {498, 610}, 110);
  host.touchUp();
  EXPECT_EQ(level->penMark->getPercentage(), 100.0f);
  EXPECT_EQ(level->step, 8);
  host.advance(2.1);
  press(kPenTray, {582, 478}, 20);
  rub({582, 430}, {582, 530}, 110);
  host.touchUp();
  EXPECT_EQ(level->cutMark->getPercentage(), 100.0f);
  EXPECT_EQ(level->step, 9);
  host.advance(2.1);

  // 9: the skin holder over the holder point.
  press(kTray, {419, 834}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 10);
  host.advance(2.6);

  // 10: the beam is 176 left of and 178 above the finger; each pimple takes 51 moves.
  host.touchDown(kTray);
  for (int k = 1; k <= 5; ++k) {
    eng::Vec2 finger = level->pimples[k]->getPosition() + eng::Vec2{176, -178};
    host.drag(finger, 20);
    rub(finger - eng::Vec2{5, 0}, finger + eng::Vec2{5, 0}, 55);
  }
  host.touchUp();
  EXPECT_EQ(level->step, 11);
  host.advance(2.1);

  // 11: drill the bone; the bit is 90 left of and 45 above the finger.
  press(kTray, {528, 630}, 20);
  rub({508, 630}, {548, 630}, 110);
  host.touchUp();
  EXPECT_EQ(level->openWound->getTag(), 100);
  EXPECT_EQ(level->step, 12);
  host.advance(2.1);

  // 12: the rod into the wound.
  press(kRodTray, {418, 536}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 13);
  host.advance(2.1);

  // 13: the screwdriver's tip is 105 left of and 166 below the finger; the lower screw first.
  press(kTray, level->screws[2]->getPosition() + eng::Vec2{105, 166}, 20);
  host.drag(level->screws[1]->getPosition() + eng::Vec2{105, 166}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 14);
  host.advance(1.1);

  // 14: a tap closes the wound.
  host.tap(level->openWound->getPosition());
  EXPECT_EQ(level->step, 15);
  host.advance(1.2);

  // 15: the staple point is 86 left of and 70 below the finger; the finger creeps from point
  // to point, slower than the stapler's half second.
  const eng::Vec2 kStapleGrip{86, 70};
  press(kTray, level->staplePoints[1] + kStapleGrip, 20);
  for (int k = 2; k <= 6; ++k) host.drag(level->staplePoints[k] + kStapleGrip, 50);
  host.drag(level->staplePoints[6] + kStapleGrip + eng::Vec2{0, -5}, 1);
  host.touchUp();
  EXPECT_EQ(level->cutStitch->getTag(), 7);
  EXPECT_EQ(level->cutStitch->pictureName(), "Leg_CutStitch_7.png");
  EXPECT_EQ(level->step, 16);
  host.advance(2.1);

  // 16: the plaster.
  press(kTray, {417, 520}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 17);
  host.advance(1.5);

  EXPECT_TRUE(level->plaster->isVisible());
  eng::Sprite* next = level->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(LegDoctorWalkthroughScript, ReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("leg_doctor_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  EXPECT_TRUE(run.dumpHas("\"scene\":\"LegDoctorPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":17")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"name\":\"plaster\",\"picture\":\"Leg_plaster.png\"")) << run.lastDump;
  EXPECT_EQ(run.field("cutStitch", "tag"), 7.0);
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
