// The leg palm level played from the level selection to the next button with touches only, as
// a child would: down on the tool, moves over the targets, up. Once on the host directly (each
// step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/screens/level_screen.h"
#include "leg_palm_fixture.h"
#include "walkthrough_script.h"

namespace {

using LegPalmWalkthrough = LegPalmFixture;

constexpr eng::Vec2 kTray{414, 145};
constexpr eng::Vec2 kSprayTray{414, 165};
constexpr eng::Vec2 kBandAidTray{402, 139};
constexpr eng::Vec2 kLowTray{384, 130};

TEST_F(LegPalmWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({150, 760});
  host.tick();
  level = runningLevel();
  ASSERT_NE(level, nullptr) << "the first level button opens the leg palm level";
  EXPECT_EQ(level->step, 1);
  host.advance(2.1);

  // 1: the splinters, nearest first; the tip is 45 right of and 60 above the finger.
  const int order[] = {4, 3, 1, 2};
  for (int k : order) {
    eng::Vec2 target = level->splinters[k]->getPosition() - eng::Vec2{45, 60};
    press(kTray, target, 20);
    EXPECT_EQ(level->splinters[k]->getTag(), 100) << "splinter " << k;
    host.touchUp();
    host.advance(2.0);
  }
  EXPECT_EQ(level->step, 2);
  host.advance(0.3);

  // 2: the cream tube over the rash.
  press(kTray, {236, 641}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 3);
  host.advance(3.6);

  // 3: rub the rash away, then one more move.
  press(kTray, {236, 641}, 20);
  rub({200, 641}, {270, 641}, 260);
  host.touchUp();
  EXPECT_EQ(level->rashes->getOpacity(), 0);
  EXPECT_EQ(level->step, 4);
  host.advance(2.1);

  // 4: spray the dots; the nozzle is 65 right of and above the finger.
  press(kSprayTray, {167, 384}, 20);
  rub({150, 384}, {185, 384}, 260);
  host.touchUp();
  EXPECT_EQ(level->dots->getOpacity(), 0);
  EXPECT_EQ(level->step, 5);
  host.advance(2.1);

  // 5: a band-aid on each blood spot; the way to spot 1 passes over spot 2, so 2 first.
  for (int k : {2, 1}) {
    press(kBandAidTray, level->bloodBandAids[k]->getPosition(), 20);
    host.touchUp();
    EXPECT_EQ(level->bloodBandAids[k]->getTag(), 100);
    host.advance(1.5);
  }
  EXPECT_EQ(level->step, 6);
  host.advance(1.0);

  // 6: tear them off.
  host.tap({170, 605});
  host.tap({275, 519});
  EXPECT_EQ(level->step, 7);
  host.advance(2.6);

  // 7: the laser beam comes out 176 left of and 178 above the finger.
  press(kLowTray, {434, 213}, 20);
  rub({424, 213}, {444, 213}, 90);
  host.drag({347, 517}, 20);
  rub({337, 517}, {357, 517}, 90);
  host.touchUp();
  EXPECT_EQ(level->step, 8);
  host.advance(2.1);

  // 8: ice on toes 1 and 2 at once, then on toe 3.
  press(kLowTray, {241, 840}, 20);
  rub({236, 840}, {246, 840}, 90);
  host.drag({90, 713}, 20);
  rub({85, 713}, {95, 713}, 90);
  host.touchUp();
  EXPECT_EQ(level->step, 9);
  host.advance(2.1);

  // 9: the magnifier over the germ view point.
  press(kLowTray, {272, 484}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 10);
  host.advance(2.1);

  // 10: squash the five germs.
  for (int k = 1; k <= 5; ++k) host.tap(level->germs[k]->getPosition());
  EXPECT_EQ(level->step, 11);
  host.advance(2.6);

  // 11: the staple point is 86 left of and 70 below the finger; each stitch waits for the last
  // stapling to finish, so the finger creeps from stitch to stitch.
  press(kLowTray, level->stitchPoints[1][1] + eng::Vec2{86, 70}, 20);
  for (int n = 1; n <= 2; ++n)
    for (int t = 1; t <= 3; ++t) {
      if (n == 1 && t == 1) continue;
      host.drag(level->stitchPoints[n][t] + eng::Vec2{86, 70}, 40);
    }
  host.touchUp();
  EXPECT_EQ(level->cuts[1]->getTag(), 4);
  EXPECT_EQ(level->cuts[2]->getTag(), 4);
  EXPECT_EQ(level->step, 12);
  host.advance(2.1);

  // 12: the final band-aids.
  press(kLowTray, {306, 367}, 20);
  host.touchUp();
  host.advance(2.0);
  press(kLowTray, {241, 586}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 13);
  host.advance(1.5);

  eng::Sprite* next = level->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(LegPalmWalkthroughScript, ReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("leg_palm_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  EXPECT_TRUE(run.dumpHas("\"scene\":\"LegPalmDoctorPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":13")) << run.lastDump;
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
