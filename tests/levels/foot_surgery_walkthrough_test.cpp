// The foot surgery level played from the level selection to the next button with touches only,
// as a child would: down on the tool, moves over the targets, up. Once on the host directly
// (each step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "foot_surgery_fixture.h"
#include "game/screens/level_screen.h"
#include "walkthrough_script.h"

namespace {

using FootSurgeryWalkthrough = FootSurgeryFixture;

constexpr eng::Vec2 kTray = FootSurgeryFixture::kTray;

TEST_F(FootSurgeryWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({630, 760});
  host.tick();
  level = runningLevel();
  ASSERT_NE(level, nullptr) << "the third level button opens the foot surgery level";
  host.advance(2.1);

  // 1: the cloth where it reaches all three dirt spots.
  press(kTray, {410, 598}, 20);
  rub({400, 598}, {420, 598}, 260);
  host.touchUp();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(level->dirt[k]->getOpacity(), 0) << k;
  EXPECT_EQ(level->step, 2);
  host.advance(2.1);

  // 2: the blood remover's tip (45 right of and 75 above the finger) over the blood.
  press(kTray, {373, 539}, 20);
  rub({363, 539}, {383, 539}, 260);
  host.touchUp();
  EXPECT_EQ(level->cutBlood->getOpacity(), 0);
  EXPECT_EQ(level->step, 3);
  host.advance(2.1);

  // 3 to 5: the tube, the injection and the x-ray viewer, each held over its point.
  const struct {
    eng::Vec2 target;
    double wait;
  } placements[] = {{{418, 614}, 4.1}, {{418, 614}, 4.6}, {{415, 679}, 5.6}};
  for (const auto& p : placements) {
    int before = level->step;
    press(kTray, p.target, 20);
    host.touchUp();
    EXPECT_EQ(level->step, before + 1);
    host.advance(p.wait);
  }
  EXPECT_EQ(level->veins->getOpacity(), 0);

  // 6: both holders onto the cut.
  press(kHolderTray[1], {418, 614}, 20);
  host.touchUp();
  host.advance(0.6);
  press(kHolderTray[2], {418, 614}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 7);
  host.advance(1.1);

  // 7 and 8: tap the cut open, tap the bone up.
  host.tap({418, 614});
  EXPECT_EQ(level->step, 8);
  host.advance(0.6);
  host.tap({415, 679});
  EXPECT_EQ(level->step, 9);
  host.advance(1.6);

  // 9: the screw holder over the bone.
  press(kTray, {397, 639}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 10);
  host.advance(2.1);

  // 10: the screwdriver's tip (105 left of and 166 below the finger) on each screw.
  host.touchDown(kTray);
  for (eng::Vec2 finger : {eng::Vec2{566, 709}, eng::Vec2{565, 849}, eng::Vec2{542, 910},
                           eng::Vec2{478, 927}, eng::Vec2{443, 871}, eng::Vec2{467, 812}})
    host.drag(finger, 10);
  host.touchUp();
  EXPECT_EQ(level->step, 11);
  host.advance(1.1);

  // 11: tap the bone: the hardware comes out.
  host.tap({415, 679});
  EXPECT_EQ(level->step, 12);
  host.advance(1.6);

  // 12: six stitches, the stitch point 86 left of and 70 below the finger; one move more.
  host.touchDown(kTray);
  for (int t = 1; t <= 6; ++t) host.drag(level->stitchPoints[t] + eng::Vec2{86, 70}, 10);
  host.drag({545, 626}, 1);
  host.touchUp();
  EXPECT_EQ(level->stitchedCut->getTag(), 7);
  EXPECT_EQ(level->step, 13);
  host.advance(2.1);

  // 13: the band-aid over the stitched cut.
  press(kTray, {373, 590}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 14);
  host.advance(1.5);

  EXPECT_TRUE(level->footBandAid->isVisible());
  eng::Sprite* next = level->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(FootSurgeryWalkthroughScript, ReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("foot_surgery_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  EXPECT_TRUE(run.dumpHas("\"scene\":\"FootSurgeryLevelPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":14")) << run.lastDump;
  EXPECT_EQ(run.field("stitchedCut", "tag"), 7.0);
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
