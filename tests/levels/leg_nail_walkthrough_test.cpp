// The leg nail level played from the level selection to the next button with touches only, as
// a child would: down on the tool, moves over the targets, up. Once on the host directly (each
// step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/screens/level_screen.h"
#include "leg_nail_fixture.h"
#include "walkthrough_script.h"

namespace {

using LegNailWalkthrough = LegNailFixture;

TEST_F(LegNailWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({390, 760});
  host.tick();
  level = runningLevel();
  ASSERT_NE(level, nullptr) << "the second level button opens the leg nail level";
  EXPECT_EQ(level->step, 1);
  host.advance(2.1);

  // 1: the cloth over dirt patches 1 and 2, then over 3, 4 and 5 at once.
  press(kLeftTray, {380, 830}, 20);
  rub({375, 830}, {385, 830}, 90);
  host.drag({510, 730}, 20);
  rub({505, 730}, {515, 730}, 90);
  host.touchUp();
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(level->nailDirt[k]->getOpacity(), 0) << k;
  EXPECT_EQ(level->step, 2);
  host.advance(1.1);

  // 2: the ice pack on the swelling, one move more once it is gone.
  press(kTray, {359, 868}, 20);
  rub({354, 868}, {364, 868}, 90);
  host.touchUp();
  EXPECT_EQ(level->swollenToe->getOpacity(), 0);
  EXPECT_EQ(level->step, 3);
  host.advance(1.1);

  // 3: the cotton on the blood, then on the smear.
  press(kRightTray, {328, 831}, 20);
  rub({323, 831}, {333, 831}, 90);
  host.drag({327, 649}, 20);
  rub({322, 649}, {332, 649}, 90);
  host.touchUp();
  EXPECT_EQ(level->step, 4);
  host.advance(1.1);

  // 4: tap each germ.
  host.tap({413, 883});
  host.tap({352, 920});
  EXPECT_EQ(level->step, 5);
  host.advance(2.1);

  // 5: the pliers' jaws are 90 left of and 60 below the finger.
  press(kTray, level->nails[1]->getPosition() + eng::Vec2{90, 60}, 20);
  EXPECT_EQ(level->nails[1]->getTag(), 100);
  host.drag(level->nails[2]->getPosition() + eng::Vec2{90, 60}, 20);
  host.touchUp();
  EXPECT_EQ(level->nails[2]->getTag(), 100);
  EXPECT_EQ(level->step, 6);
  host.advance(2.1);

  // 6: the viewer to the viewing point; it scans by itself.
  press(kTray, {432, 681}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 7);
  host.advance(4.6);

  // 7: tap the viewer to open the bone view.
  host.tap({432, 681});
  EXPECT_EQ(level->step, 8);
  host.advance(0.6);

  // 8: tap the broken bone out.
  host.tap({340, 829});
  EXPECT_EQ(level->step, 9);
  host.advance(0.6);

  // 9: each bone piece from the x-ray tray to its place.
  const eng::Vec2 pieces[4] = {{}, {209, 134}, {521, 136}, {365, 183}};
  const eng::Vec2 places[4] = {{}, {341, 829}, {507, 708}, {407, 575}};
  for (int k = 1; k <= 3; ++k) {
    press(pieces[k], places[k], 20);
    host.touchUp();
    EXPECT_EQ(level->boneParts[k]->getTag(), 100) << "bone piece " << k;
    host.advance(0.6);
  }
  EXPECT_EQ(level->step, 10);
  host.advance(1.6);

  // 10: the screwdriver's tip is 105 left of and 166 below the finger; the lower screw first.
  press(kTray, level->screws[2]->getPosition() + eng::Vec2{105, 166}, 20);
  host.drag(level->screws[1]->getPosition() + eng::Vec2{105, 166}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 11);
  host.advance(3.1);

  // 11: four staples in each cut; the staple point is 86 left of and 70 below the finger.
  press(kTray, {416, 540}, 20);
  rub({412, 540}, {420, 540}, 150);
  EXPECT_EQ(level->cutStitches[1]->getTag(), 4);
  host.drag({566, 610}, 20);
  rub({562, 610}, {570, 610}, 150);
  host.touchUp();
  EXPECT_EQ(level->cutStitches[2]->getTag(), 4);
  EXPECT_EQ(level->step, 12);
  host.advance(2.1);

  // 12: a band-aid over the cuts, then one on the toe.
  press(kTray, {388, 487}, 20);
  host.touchUp();
  EXPECT_EQ(level->bandAids[1]->getTag(), 10);
  host.advance(1.6);
  press(kTray, {410, 782}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 13);
  host.advance(1.0);

  eng::Sprite* next = level->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(level->bandAids[1]->isVisible());
  EXPECT_TRUE(level->bandAids[2]->isVisible());
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(LegNailWalkthroughScript, ReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("leg_nail_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  EXPECT_TRUE(run.dumpHas("\"scene\":\"LegNailDoctorPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":13")) << run.lastDump;
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
