// The arm doctor level played from the level selection to the next button with touches only,
// as a child would: down on the tool, moves over the targets, up. Once on the host directly
// (each step checked as it ends), once from the replay script in tests/levels.
#include <gtest/gtest.h>

#include <string>

#include "arm_doctor_fixture.h"
#include "engine/scene/scene_manager.h"
#include "game/screens/level_screen.h"
#include "walkthrough_script.h"

namespace {

using ArmDoctorWalkthrough = ArmDoctorFixture;

constexpr eng::Vec2 kTray = ArmDoctorFixture::kTray;

TEST_F(ArmDoctorWalkthrough, PlaysFromTheLevelSelectionToTheNextButton) {
  ASSERT_TRUE(host.launch());
  eng::SceneManager::instance().replaceScene(LevelScreen::createScene());
  host.advance(0.5);
  host.tap({390, 475});
  host.tick();
  level = runningLevel();
  ASSERT_NE(level, nullptr) << "the fifth level button opens the arm doctor level";
  host.advance(2.1);

  // Each step: down on the tray, `moves` to the finger point, then rubs there if it counts.
  const struct {
    eng::Vec2 finger;
    int rubs;     // moves back and forth at the finger point
    double wait;  // until the next tool has popped in
  } steps[] = {
      {{485, 311}, 0, 3.8},    // 1 scissors onto the sleeve
      {{440, 236}, 260, 2.1},  // 2 swab tip (+45, +75) over the stain
      {{558, 373}, 110, 2.1},  // 3 pen tip (-76, -59) along the line
      {{642, 284}, 110, 2.1},  // 4 blade (-160, +30) along the line
      {{482, 314}, 260, 2.1},  // 5 cotton over the bleeding cut
      {{577, 338}, 0, 2.6},    // 6 holder onto the arm
      {{466, 323}, 0, 2.1},    // 7 plucker onto the bone break
      {{572, 272}, 110, 2.1},  // 8 drill bit (-90, +45) into the bone
      {{474, 309}, 0, 1.6},    // 9 steel rod
      {{479, 313}, 0, 1.6},    // 10 plate
  };
  for (const auto& s : steps) {
    int before = level->step;
    press(kTray, s.finger, 20);
    rub(s.finger - eng::Vec2{10, 0}, s.finger + eng::Vec2{10, 0}, s.rubs);
    host.touchUp();
    EXPECT_EQ(level->step, before + 1) << "step " << before;
    host.advance(s.wait);
  }
  EXPECT_EQ(level->bonePiece->getTag(), 100);
  EXPECT_TRUE(level->plate->isVisible());

  // 11: the screwdriver's tip (105 left of and 166 below the finger) on screw 2, then screw 1.
  press(kTray, {556, 473}, 20);
  host.drag({612, 483}, 10);
  host.touchUp();
  EXPECT_EQ(level->step, 12);
  host.advance(1.1);

  // 12: tap the holder off the arm.
  host.tap({577, 338});
  EXPECT_EQ(level->step, 13);
  host.advance(1.6);

  // 13: five stitches (the stitch point 86 left of and 70 below the finger), each after the
  // last one's 0.5 s, then one move more.
  press(kTray, level->stitchPoints[1] + eng::Vec2{86, 70}, 20);
  for (int t = 2; t <= 5; ++t) host.drag(level->stitchPoints[t] + eng::Vec2{86, 70}, 40);
  host.drag({630, 392}, 1);
  host.touchUp();
  EXPECT_EQ(level->stitchedWound->getTag(), 6);
  EXPECT_EQ(level->step, 14);
  host.advance(2.1);

  // 14: the bandage round the arm.
  press(kTray, {473, 318}, 20);
  host.touchUp();
  EXPECT_EQ(level->step, 15);
  host.advance(1.5);

  EXPECT_TRUE(level->bandage->isVisible());
  EXPECT_FALSE(level->tipProbe->isVisible());
  eng::Sprite* next = level->gamePanel->nextButton;
  EXPECT_GT(next->getScaleX(), 0.0f);
  EXPECT_GT(next->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

// The named node's object in the last dump ("" when absent).
std::string nodeOf(const WalkthroughRun& run, const std::string& name) {
  std::size_t at = run.lastDump.find("\"name\":\"" + name + "\"");
  if (at == std::string::npos) return "";
  return run.lastDump.substr(at, run.lastDump.find('}', at) - at);
}

TEST(ArmDoctorWalkthroughScript, ReachesTheNextButton) {
  WalkthroughRun run = WalkthroughRun::of("arm_doctor_walkthrough.tcs");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  ASSERT_FALSE(run.lastDump.empty());
  EXPECT_TRUE(run.dumpHas("\"scene\":\"ArmDoctorLevelPlay\"")) << run.lastDump;
  EXPECT_TRUE(run.dumpHas("\"step\":15")) << run.lastDump;
  EXPECT_EQ(run.field("stitchedWound", "tag"), 6.0);
  EXPECT_NE(nodeOf(run, "bandage").find("\"visible\":true"), std::string::npos);
  EXPECT_NE(nodeOf(run, "tipProbe").find("\"visible\":false"), std::string::npos);
  // The next button: grown in and pulsing.
  EXPECT_GT(run.field("nextButton", "scaleX"), 0.0);
  EXPECT_GT(run.field("nextButton", "actions"), 0.0);
}

}  // namespace
