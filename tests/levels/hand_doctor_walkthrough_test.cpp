// The hand doctor level played from the level selection to the next button with touches only,
// as a child would: the back of the hand, the fade, the front of the hand. Once on the host
// directly (each step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/screens/level_screen.h"
#include "hand_doctor_fixture.h"
#include "walkthrough_script.h"

namespace {

using HandDoctorWalkthrough = HandDoctorFixture;
constexpr eng::Vec2 kTray = HandDoctorFixture::kTray;

TEST_F(HandDoctorWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({630, 475});
  host.tick();
  back = running<HandDoctorBackPlay>();
  ASSERT_NE(back, nullptr) << "the sixth level button opens the back of the hand";
  EXPECT_EQ(whichLevel, 6);
  EXPECT_EQ(back->step, 1);
  host.advance(2.1);

  // --- the back of the hand ---
  // 1: the plucker's tip is 45 right of and 60 above the finger; one splinter per trip.
  for (int k : {1, 2}) {
    press(kTray, back->glassPieces[k]->getPosition() - eng::Vec2{45, 60}, 20);
    EXPECT_EQ(back->glassPieces[k]->getTag(), 100) << "splinter " << k;
    host.touchUp();
    host.advance(2.0);
  }
  EXPECT_EQ(back->step, 2);
  host.advance(0.2);

  // 2: the beam comes out 176 left of and 178 above the finger.
  host.touchDown(kTray);
  for (int k = 1; k <= 3; ++k) {
    eng::Vec2 finger = back->pimples[k]->getPosition() + eng::Vec2{176, -178};
    host.drag(finger, 20);
    rubAt(finger, 90);
    EXPECT_EQ(back->pimples[k]->getOpacity(), 0) << "pimple " << k;
  }
  host.touchUp();
  EXPECT_EQ(back->step, 3);
  host.advance(2.1);

  // 3: the nozzle is 65 right of and above the finger; one pass over each wound.
  press(kTray, back->glassWounds[1]->getPosition() - eng::Vec2{65, 65}, 20);
  host.drag(back->glassWounds[2]->getPosition() - eng::Vec2{65, 65}, 20);
  host.touchUp();
  EXPECT_EQ(back->step, 4);
  host.advance(2.1);

  // 4: tap the five germs.
  for (int k = 1; k <= 5; ++k) host.tap(back->germs[k]->getPosition());
  EXPECT_EQ(back->step, 5);
  host.advance(1.6);

  // 5: the staple point is 86 left of and 70 below the finger; three staples in each cut, the
  // lower cuts first.
  host.touchDown(kTray);
  for (int k : {2, 3, 1}) {
    eng::Vec2 finger = back->cutStitches[k]->getPosition() + eng::Vec2{86, 70};
    host.drag(finger, 20);
    rubAt(finger, 100);
    EXPECT_EQ(back->cutStitches[k]->getTag(), 4) << "cut " << k;
  }
  host.touchUp();
  EXPECT_EQ(back->step, 6);
  host.advance(2.1);

  // 6: a band-aid tool onto each cut; the lower cuts first, so no path crosses a free one.
  const int toolFor[] = {0, 2, 1, 3};  // cut k takes band-aid tool toolFor[k]
  for (int k : {2, 3, 1}) {
    press(back->bandAidTools[toolFor[k]]->getPosition(), back->bandAids[k]->getPosition(), 20);
    host.touchUp();
    EXPECT_EQ(back->bandAids[k]->getTag(), 100) << "band-aid " << k;
    host.advance(0.6);
  }
  EXPECT_EQ(back->step, 7);
  EXPECT_EQ(played("bandAidsound.mp3"), 3);

  // 7: three seconds on, the fade to the front of the hand.
  host.advance(2.5);
  front = running<HandDoctorFrontPlay>();
  ASSERT_NE(front, nullptr) << "the back of the hand fades into the front";
  EXPECT_EQ(whichLevel, 6);
  host.advance(2.2);

  // --- the front of the hand ---
  // 1: the blood remover's tip is 35 right of and 60 above the finger.
  press(kTray, front->injury->getPosition() - eng::Vec2{35, 60}, 20);
  rubAt(front->injury->getPosition() - eng::Vec2{35, 60}, 260);
  host.touchUp();
  EXPECT_EQ(front->injury->getOpacity(), 0);
  EXPECT_EQ(front->step, 2);
  host.advance(2.1);

  // 2: the four brown patches under the beam.
  host.touchDown(kTray);
  for (int k = 1; k <= 4; ++k) {
    eng::Vec2 finger = front->brownSkin[k]->getPosition() + eng::Vec2{176, -178};
    host.drag(finger, 20);
    rubAt(finger, 90);
    EXPECT_EQ(front->brownSkin[k]->getOpacity(), 0) << "patch " << k;
  }
  host.touchUp();
  EXPECT_EQ(front->step, 3);
  host.advance(2.1);

  // 3: spray the pimple away, then one more move.
  press(kTray, front->pimple->getPosition() - eng::Vec2{65, 65}, 20);
  rubAt(front->pimple->getPosition() - eng::Vec2{65, 65}, 260);
  host.touchUp();
  EXPECT_EQ(front->step, 4);
  host.advance(2.1);

  // 4: the x-ray to the left of the bone.
  press(kTray, front->bonePart->getPosition() - eng::Vec2{273, 0}, 20);
  host.touchUp();
  EXPECT_EQ(front->step, 5);
  host.advance(5.6);

  // 5 and 6: the pen tip and then the blade over the middle of the mark.
  for (auto [tip, mark] : {std::pair{eng::Vec2{-76, -59}, front->penMark},
                           std::pair{eng::Vec2{-160, 30}, front->cutMark}}) {
    eng::Vec2 finger = mark->getPosition() - tip;
    press(kTray, finger, 20);
    rubAt(finger, 105);
    host.touchUp();
    EXPECT_FLOAT_EQ(mark->getPercentage(), 100.0f) << mark->getName();
    host.advance(2.1);
  }
  EXPECT_EQ(front->step, 7);

  // 7: the holder onto the top of the bone.
  press(kTray, {504, 797}, 20);
  host.touchUp();
  EXPECT_EQ(front->step, 8);
  host.advance(2.6);

  // 8: the drill bit (90 left of and 45 above the finger) into the bone.
  press(kTray, {593, 688}, 20);
  rubAt({593, 688}, 105);
  host.touchUp();
  EXPECT_EQ(front->bonePart->getTag(), 100);
  EXPECT_EQ(front->step, 9);
  host.advance(2.3);

  // 9 and 10: the steel piece onto the bone, the connector onto its place.
  press(kTray, front->bonePart->getPosition(), 20);
  host.touchUp();
  EXPECT_EQ(front->step, 10);
  host.advance(2.3);
  press(kTray, front->boneConnector->getPosition(), 20);
  host.touchUp();
  EXPECT_EQ(front->step, 11);
  host.advance(2.3);

  // 11: the screwdriver's tip is 105 left of and 166 below the finger; the lower screw first.
  press(kTray, front->screws[2]->getPosition() + eng::Vec2{105, 166}, 20);
  host.drag(front->screws[1]->getPosition() + eng::Vec2{105, 166}, 20);
  host.touchUp();
  EXPECT_EQ(front->step, 12);
  host.advance(1.1);

  // 12: tap the connector; the holder fades.
  host.tap(front->boneConnector->getPosition());
  EXPECT_EQ(front->step, 13);
  host.advance(1.6);

  // 13: six staples from the top point down; the finger creeps on while each stapling runs.
  eng::Vec2 fromPoint{86, 70};
  press(kTray, front->stitchPoints[1] + fromPoint, 20);
  for (int t = 2; t <= 6; ++t) host.drag(front->stitchPoints[t] + fromPoint, 40);
  EXPECT_EQ(front->stitchCut->getTag(), 7);
  host.drag(front->stitchPoints[6] + fromPoint + eng::Vec2{0, -5}, 2);
  host.touchUp();
  EXPECT_EQ(front->step, 14);
  host.advance(2.1);

  // 14: the band-aid over the stapled cut.
  press(kTray, front->bandAid->getPosition(), 20);
  host.touchUp();
  host.advance(1.2);
  EXPECT_EQ(front->step, 15);
  EXPECT_TRUE(front->bandAid->isVisible());
  EXPECT_EQ(front->expression->pictureName(), "LegPalm_happy.png");
  eng::Sprite* next = front->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

TEST(HandDoctorWalkthroughScript, FadesToTheFrontAndReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("hand_doctor_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  bool enteredBack = false, enteredFront = false;
  for (const std::string& line : run.result.log) {
    if (line.find("\"type\":\"scene\"") == std::string::npos) continue;
    enteredBack |= line.find("HandDoctorBackPlay") != std::string::npos;
    enteredFront |= line.find("HandDoctorFrontPlay") != std::string::npos;
  }
  EXPECT_TRUE(enteredBack);
  EXPECT_TRUE(enteredFront);
  EXPECT_TRUE(run.dumpHas("\"scene\":\"HandDoctorFrontPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":15")) << run.lastDump;
  EXPECT_EQ(run.field("stitchCut", "tag"), 7);
  EXPECT_TRUE(run.dumpHas("\"picture\":\"LegPalm_happy.png\""));
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
