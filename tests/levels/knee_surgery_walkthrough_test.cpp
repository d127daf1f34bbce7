// The knee surgery level played from the level selection to its final sparkle with touches
// only, as a child would: the first view, the fade to the second, the fade to the operating
// table. Once on the host directly (each step checked as it ends), once from the replay script
// in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"
#include "game/screens/level_screen.h"
#include "knee_surgery_fixture.h"
#include "walkthrough_script.h"

namespace {

using KneeSurgeryWalkthrough = KneeSurgeryFixture;
constexpr eng::Vec2 kTray = KneeSurgeryFixture::kTray;
constexpr eng::Vec2 kHighTray = KneeSurgeryFixture::kHighTray;

TEST_F(KneeSurgeryWalkthrough, PlaysFromTheLevelSelectionToTheFinalSparkle) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({390, 190});
  host.tick();
  view1 = running<KneeSurgeryCharView1>();
  ASSERT_NE(view1, nullptr) << "the seventh level button opens the knee level";
  EXPECT_EQ(whichLevel, 7);
  host.advance(1.2);

  // --- the first view ---
  // 1: tap both leaves away.
  host.tap({631, 730});
  host.tap({457, 671});
  EXPECT_EQ(view1->step, 2);
  host.advance(1.0);

  // 2: the cloth over the dirt: spots 1-4 under one place, 5 and 7 under another, 6, 8.
  host.touchDown(kButtons[1]);
  for (eng::Vec2 p :
       {eng::Vec2{590, 562}, eng::Vec2{500, 500}, eng::Vec2{675, 342}, eng::Vec2{500, 216}}) {
    host.drag(p, 20);
    rubAt(p, 90);
  }
  host.touchUp();
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(view1->dirtSpots[k]->getOpacity(), 0) << "spot " << k;
  EXPECT_EQ(view1->step, 3);
  host.advance(1.2);

  // 3: the nozzle is 30 right of and 95 above the finger; a puff at most every half second.
  host.touchDown(kButtons[2]);
  for (int k : {1, 3, 2}) host.drag(view1->wounds[k]->getPosition() - eng::Vec2{30, 95}, 40);
  host.touchUp();
  EXPECT_EQ(view1->step, 4);
  host.advance(1.2);

  // 4: the swab's tip is 40 right of and 80 above the finger.
  host.touchDown(kButtons[3]);
  for (int k = 1; k <= 3; ++k) {
    eng::Vec2 finger = view1->wounds[k]->getPosition() - eng::Vec2{40, 80};
    host.drag(finger, 20);
    rubAt(finger, 90);
    EXPECT_EQ(view1->wounds[k]->getOpacity(), 0) << "wound " << k;
  }
  host.touchUp();
  EXPECT_EQ(view1->step, 5);
  host.advance(1.2);

  // 5 and 6: the phone, then 9, 1, 1 and the call key.
  host.tap(kButtons[4]);
  EXPECT_EQ(view1->step, 6);
  host.advance(0.6);
  for (eng::Vec2 key : {eng::Vec2{542, 281}, eng::Vec2{303, 407}, eng::Vec2{303, 407}}) {
    host.tap(key);
    host.advance(0.2);
  }
  EXPECT_EQ(view1->dialLabel->getString(), "911");
  host.tap({404, 541});
  EXPECT_EQ(view1->step, 7);
  host.advance(2.1);

  // --- the second view ---
  view2 = running<KneeSurgeryCharView2>();
  ASSERT_NE(view2, nullptr) << "the call fades to the second view";
  host.advance(2.1);
  // 1: the chest piece hangs 350 below the finger.
  press(kHighTray, {432, 849}, 20);
  host.touchUp();
  EXPECT_EQ(view2->step, 2);
  host.advance(5.1);
  // 2: the cuff onto the arm.
  press(kHighTray, {130, 427}, 20);
  host.touchUp();
  EXPECT_EQ(view2->step, 3);
  host.advance(4.1);
  // 3: the syringe.
  press(kHighTray, {365, 507}, 20);
  host.touchUp();
  EXPECT_EQ(view2->step, 4);
  host.advance(4.6);
  // 4: the mask hangs 400 below the finger.
  press({384, 180}, {395, 960}, 20);
  host.touchUp();
  EXPECT_EQ(view2->step, 5);
  EXPECT_EQ(whichLevel, 7);
  host.advance(6.1);

  // --- the surgery ---
  surgery = running<KneeSurgeryPlay>();
  ASSERT_NE(surgery, nullptr) << "the checks fade to the operating table";
  host.advance(2.6);
  // 1: the x-ray viewer over the knee.
  press(kTray, {397, 606}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->step, 2);
  host.advance(6.6);
  // 2: the bottle over the pool place; there is no step 3.
  press(kTray, {389, 585}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->step, 4);
  host.advance(3.6);
  // 4: wipe the pool away, then one more move.
  press(kTray, {389, 585}, 20);
  rubAt({389, 585}, 250);
  host.touchUp();
  EXPECT_EQ(surgery->alcoholPool->getOpacity(), 0);
  EXPECT_EQ(surgery->step, 5);
  host.advance(3.1);
  // 5: the pen's tip is 76 left of and 59 below the finger.
  press(kTray, {473, 665}, 20);
  rubAt({473, 665}, 110);
  host.touchUp();
  EXPECT_EQ(surgery->step, 6);
  host.advance(3.1);
  // 6: the blade is 160 left of and 30 above the finger.
  press(kTray, {557, 576}, 20);
  rubAt({557, 576}, 110);
  host.touchUp();
  EXPECT_EQ(surgery->cutLine->getPercentage(), 100.0f);
  EXPECT_EQ(surgery->step, 7);
  host.advance(3.1);
  // 7: both holders onto the incision.
  press({284, 130}, {397, 606}, 20);
  host.touchUp();
  host.advance(0.6);
  press({484, 130}, {397, 606}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->step, 8);
  host.advance(3.1);
  // 8: the retractor over the muscle.
  press(kHighTray, {392, 585}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->step, 9);
  host.advance(4.1);
  // 9: pull the middle bone out and drop it on the tray that slides in.
  press(kHighTray, {394, 559}, 20);
  EXPECT_EQ(surgery->selectedPart, 1);
  host.drag({494, 352}, 30);
  host.touchUp();
  EXPECT_EQ(surgery->step, 10);
  host.advance(2.2);
  // 10: the lower end, then the upper end.
  press(kTray, {391, 540}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->boneLower->getTag(), 100);
  host.advance(3.2);
  press(kTray, {395, 640}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->boneUpper->getTag(), 100);
  EXPECT_EQ(surgery->step, 11);
  host.advance(7.0);
  EXPECT_EQ(surgery->boneUpper->pictureName(), "Knee_bone_up_2.png");
  // 11: both implants onto their places.
  press({484, 130}, {389, 638}, 20);
  host.touchUp();
  host.advance(0.6);
  press({284, 130}, {393, 547}, 20);
  host.touchUp();
  EXPECT_EQ(surgery->step, 12);
  host.advance(2.6);
  // 12: the syringe injects the lower implant on the way up, then the upper one.
  press(kTray, {389, 676}, 20);
  host.touchUp();
  host.advance(2.0);
  press(kTray, {389, 676}, 30);
  host.touchUp();
  host.advance(1.4);
  EXPECT_EQ(surgery->step, 13);
  host.advance(1.6);
  // 13: tap the skin.
  host.tap({397, 606});
  EXPECT_EQ(surgery->step, 14);
  host.advance(4.6);
  // 14: six stitches, the finger creeping from one to the next, then one more move.
  host.touchDown(kTray);
  host.drag(surgery->kneeStitchPoints[1] + eng::Vec2{86, 70}, 30);
  for (int t = 2; t <= 6; ++t) host.drag(surgery->kneeStitchPoints[t] + eng::Vec2{86, 70}, 40);
  EXPECT_EQ(surgery->stitchedSkin->getTag(), 7);
  host.drag(surgery->kneeStitchPoints[6] + eng::Vec2{86, 60}, 2);
  host.touchUp();
  EXPECT_EQ(surgery->step, 15);
  host.advance(2.1);
  // 15: the band-aid onto the plaster place.
  press(kTray, {375, 593}, 20);
  host.touchUp();
  host.advance(2.0);

  EXPECT_EQ(surgery->step, 16);
  EXPECT_TRUE(surgery->plaster->isVisible());
  EXPECT_FALSE(surgery->bandAidTool->isVisible());
  ASSERT_FALSE(surgery->effects->getChildren().empty());
  EXPECT_EQ(surgery->effects->getChildren().back()->pictureName(),
            "successSparkle_fullScreen.plist");
  EXPECT_EQ(surgery->gamePanel->nextButton->getScaleX() == 0.0f, isLastLevel(7))
      << "the level table's last level shows no next button, any other level does";
  EXPECT_EQ(whichLevel, 7);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(KneeSurgeryWalkthroughScript, CrossesBothFadesAndEndsWithThePlaster) {
  WalkthroughRun run = WalkthroughRun::of("knee_surgery_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  bool entered[3] = {};
  for (const std::string& line : run.result.log) {
    if (line.find("\"type\":\"scene\"") == std::string::npos) continue;
    entered[0] |= line.find("KneeSurgeryCharView1") != std::string::npos;
    entered[1] |= line.find("KneeSurgeryCharView2") != std::string::npos;
    entered[2] |= line.find("KneeSurgeryPlay") != std::string::npos;
  }
  EXPECT_TRUE(entered[0] && entered[1] && entered[2]);
  EXPECT_TRUE(run.dumpHas("\"scene\":\"KneeSurgeryPlay\",\"step\":16")) << run.lastDump;
  EXPECT_EQ(run.field("stitchedSkin", "tag"), 7);
  std::size_t at = run.lastDump.find("\"name\":\"plaster\"");
  ASSERT_NE(at, std::string::npos);
  std::string plaster = run.lastDump.substr(at, run.lastDump.find('}', at) - at);
  EXPECT_NE(plaster.find("\"visible\":true"), std::string::npos) << plaster;
  EXPECT_EQ(run.field("nextButton", "scaleX") == 0.0, isLastLevel(7))
      << "the level table's last level shows no next button, any other level does";
}

}  // namespace
