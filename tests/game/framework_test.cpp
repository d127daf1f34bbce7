// The treatment framework through the small test level: creation, pick, drag, return, the
// step gates, a second finger, and a whole playthrough to the next button.
#include <gtest/gtest.h>

#include "engine/scene/particle_system.h"
#include "play_fixture.h"
#include "test_level.h"

namespace {

using Kind = plat::AudioEvent::Kind;
constexpr float kNear = 0.01f;

bool idle(const eng::Node* n) {
  return n->getNumberOfRunningActions() == 0;
}

class FrameworkTest : public PlayFixture {
 protected:
  void SetUp() override { level = start(); }

  TestLevel* start() {
    eng::Scene* scene = run(TestLevel::createScene());
    EXPECT_EQ(scene->getChildren().size(), 1u);
    return static_cast<TestLevel*>(scene->getChildren().front());
  }
  /// Waits until the first tool has popped in and its hint shows.
  void toolReady() { host.advance(2.1); }
  /// Holds the cotton and wipes the rash clean (255 moves over it, then one more).
  void wipeRash() {
    host.touchDown(onScreen(level->cottonTool));
    host.touchMove(onScreen(level->rashes));
    for (int i = 0; i < 255; ++i) host.touchMove(onScreen(level->rashes) + eng::Vec2(i % 2, 0));
  }
  bool handAt(eng::Vec2 p) const { return level->hints->handHint->getPosition() == p; }
  bool handHidden() const { return level->hints->handHint->getPosition().x >= 100000; }

  TestLevel* level = nullptr;
};

TEST_F(FrameworkTest, CreationBuildsTheSkeletonAndStartsStepOneAfterASecond) {
  EXPECT_EQ(whichLevel, TestLevel::kLevelNumber);
  EXPECT_EQ(level->step, 1);
  ASSERT_NE(level->gamePanel, nullptr);
  ASSERT_NE(level->effects, nullptr);
  ASSERT_NE(level->hints, nullptr);
  EXPECT_EQ(level->gamePanel->getLocalZOrder(), 100);
  EXPECT_EQ(level->effects->getLocalZOrder(), 100);
  EXPECT_EQ(level->hints->getLocalZOrder(), 90);
  // Same z: the effects come after the panel, so they draw above it.
  const auto& kids = level->getChildren();
  auto panelAt = std::find(kids.begin(), kids.end(), level->gamePanel);
  auto effectsAt = std::find(kids.begin(), kids.end(), level->effects);
  EXPECT_LT(panelAt, effectsAt);
  for (const char* name : {"gamePanel", "effects", "hints", "tipProbe", "background"})
    EXPECT_NE(findNamed(level, name), nullptr) << name;
  EXPECT_FALSE(level->tipProbe->isVisible());
  EXPECT_EQ(level->tipProbe->getLocalZOrder(), 10);

  // No icon ad loaded: none is made, but the ad point is recorded.
  EXPECT_EQ(level->iconAd, nullptr);
  EXPECT_FLOAT_EQ(StoreiconadX, 83);
  EXPECT_FLOAT_EQ(StoreiconadY, 352);

  host.advance(0.95);
  EXPECT_EQ(level->cottonTool->getScaleX(), 0) << "no tool before the first second";
  EXPECT_TRUE(handHidden());
  host.advance(1.1);
  EXPECT_NEAR(level->cottonTool->getScaleX(), 1.0f, kNear);
  EXPECT_TRUE(idle(level->cottonTool));
  EXPECT_TRUE(handAt(level->cottonTool->getPosition())) << "press hint on the tool";
}

TEST_F(FrameworkTest, BannerSquashAndIconAdAreSetUpAndTouchesFollowTheSquash) {
  eng::SceneManager::instance().replaceScene(eng::Scene::create());
  adsLoaded(90);
  level = start();
  float squash = 1.0f - 90.0f / 1024.0f;
  EXPECT_FLOAT_EQ(level->getScaleY(), squash);
  ASSERT_NE(level->iconAd, nullptr);
  EXPECT_EQ(level->iconAd->getName(), "iconAd");
  EXPECT_EQ(level->iconAd->getPosition(), eng::Vec2(83, 342));
  EXPECT_EQ(level->iconAd->getLocalZOrder(), 20);

  toolReady();
  // The cotton's box spans y 90..200 in the layer, 82..182 on the squashed screen: a touch at
  // screen y 86 only hits when it is converted into the layer first.
  host.touchDown({414, 86});
  EXPECT_TRUE(level->toolHeld);
}

TEST_F(FrameworkTest, PickSwapsThePictureBringsTheBarAndPointsAtTheTarget) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool));
  EXPECT_TRUE(level->toolHeld);
  EXPECT_EQ(level->toolHome, eng::Vec2(414, 145));
  EXPECT_EQ(level->cottonTool->pictureName(), "Cotton_Use.png");
  EXPECT_EQ(plays("tools_picked.mp3"), 1);
  EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), 0);

  host.tick();
  Hint* h = level->hints;
  EXPECT_TRUE(handHidden());
  EXPECT_EQ(h->arrowHints[14]->getPosition().x, level->rashes->getPosition().x);
  EXPECT_NEAR(h->arrowHints[14]->getPosition().y, level->rashes->getPosition().y, 1.0f);

  // The bar waits 0.25 s, then slides down in 0.5 s.
  host.advance(0.2);
  EXPECT_EQ(level->gamePanel->progressBack->getPosition(), eng::Vec2(384, 1200));
  host.advance(0.6);
  EXPECT_EQ(level->gamePanel->progressBack->getPosition(), eng::Vec2(384, 950));
}

TEST_F(FrameworkTest, EachQualifyingMoveAdvancesTheEffectByOneUnit) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool));
  host.drag({600, 400}, 10);  // near the rash but not over it
  EXPECT_EQ(level->rashes->getOpacity(), 255);
  EXPECT_EQ(plays("DT_cotton_rub.mp3"), 0);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(600, 400)) << "the tool follows";

  for (int i = 0; i < 30; ++i) host.touchMove(onScreen(level->rashes) + eng::Vec2(i % 3, 0));
  EXPECT_EQ(level->rashes->getOpacity(), 225);
  EXPECT_NEAR(level->gamePanel->progressFront->getPercentage(), 30 / 255.0f * 100, 0.01f);
  EXPECT_EQ(plays("DT_cotton_rub.mp3"), 1) << "30 moves are half a second: one rub sound";

  for (int i = 0; i < 225; ++i) host.touchMove(onScreen(level->rashes) + eng::Vec2(i % 2, 0));
  EXPECT_EQ(level->rashes->getOpacity(), 0);
  EXPECT_TRUE(level->toolHeld) << "the step ends on the move after the last unit";
  EXPECT_EQ(plays("DT_cotton_rub.mp3"), 5) << "255 moves last 4.25 s: at most one a second";
  EXPECT_EQ(level->step, 1);

  host.touchMove(onScreen(level->rashes));
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(level->step, 2);
  EXPECT_EQ(level->cottonTool->pictureName(), "Cotton_UseBlood.png");
  host.touchUp();  // lifting the finger afterwards changes nothing
  EXPECT_EQ(plays("general_tools_back_to_place.mp3"), 0);
  host.advance(1.05);
  EXPECT_GT(level->cottonTool->getPositionX(), 768) << "the cotton left to the right";
  EXPECT_GT(level->iceTool->getScaleX(), 0) << "the next tool pops in";
}

TEST_F(FrameworkTest, ReleaseSendsTheToolHomeAndShowsTheHintHalfASecondLater) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool));
  host.drag({600, 500}, 5);
  host.touchUp();
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(plays("general_tools_back_to_place.mp3"), 1);
  EXPECT_EQ(level->rashes->getOpacity(), 255);

  host.advance(0.25);
  eng::Vec2 halfway = level->cottonTool->getPosition();
  EXPECT_NE(halfway, eng::Vec2(600, 500));
  EXPECT_NE(halfway, eng::Vec2(414, 145));
  EXPECT_EQ(level->cottonTool->pictureName(), "Cotton_Use.png");
  EXPECT_TRUE(handHidden());

  // A moving tool cannot be picked.
  host.touchDown(onScreen(level->cottonTool));
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(plays("tools_picked.mp3"), 1);
  host.touchUp();

  host.advance(0.25);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(414, 145));
  EXPECT_EQ(level->cottonTool->pictureName(), "Cotton_Panal.png");
  EXPECT_TRUE(handAt(level->cottonTool->getPosition())) << "hint 0.5 s after the release";

  host.touchDown(onScreen(level->cottonTool));
  EXPECT_TRUE(level->toolHeld) << "home and idle again: it can be picked";
}

TEST_F(FrameworkTest, ToolTouchedWhilePoppingInIsNotPicked) {
  host.advance(1.5);  // PlayFunc ran at 1 s; the tool is still growing
  ASSERT_FALSE(idle(level->cottonTool));
  host.touchDown(onScreen(level->cottonTool));
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(plays("tools_picked.mp3"), 0);
}

TEST_F(FrameworkTest, OnlyTheFirstFingerMovesTheTool) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool), 0);
  host.touchDown({700, 700}, 1);
  EXPECT_TRUE(level->toolHeld);
  host.drag(onScreen(level->rashes), 10, 1);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(414, 145));
  EXPECT_EQ(level->rashes->getOpacity(), 255);

  host.touchMove(onScreen(level->rashes), 0);
  host.touchMove(onScreen(level->rashes) + eng::Vec2(1, 0), 1);  // both fingers; finger 0 counts
  EXPECT_EQ(level->cottonTool->getPosition(), level->rashes->getPosition());
  EXPECT_EQ(level->rashes->getOpacity(), 253);
}

TEST_F(FrameworkTest, ASecondFingerOnTheHeldToolDoesNotPickItAgain) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool), 0);
  host.drag(onScreen(level->rashes) + eng::Vec2(0, 40), 10, 0);
  ASSERT_TRUE(level->toolHeld);
  int picks = plays("tools_picked.mp3");
  host.touchDown(onScreen(level->cottonTool), 1);  // lands on the tool, away from its tray spot
  EXPECT_EQ(plays("tools_picked.mp3"), picks);
  EXPECT_EQ(level->toolHome, eng::Vec2(414, 145)) << "its home stays the tray spot";
  host.touchUp(1);
  host.touchUp(0);
  host.advance(0.6);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(414, 145));
}

TEST_F(FrameworkTest, BackKeyDoesNothing) {
  toolReady();
  host.back();
  EXPECT_EQ(running(), level->getParent());
  EXPECT_FALSE(eng::SceneManager::instance().hasEnded());
  EXPECT_EQ(level->step, 1);
}

TEST_F(FrameworkTest, PlaythroughKeepsEachStepToItsOwnToolAndEndsWithTheNextButton) {
  toolReady();
  // A band-aid tap belongs to step 3: in step 1 it does nothing.
  host.tap(onScreen(level->bandAids[0]));
  EXPECT_EQ(level->bandAids[0]->getTag(), -1);

  wipeRash();
  host.touchUp();
  ASSERT_EQ(level->step, 2);
  host.advance(2.1);

  // Step 2: the ice pack counts moves in the toe's tag, then settles on the toe.
  host.touchDown(onScreen(level->iceTool));
  ASSERT_TRUE(level->toolHeld);
  for (int i = 0; i < TestLevel::kIceMoves; ++i) host.touchMove(onScreen(level->toe));
  EXPECT_EQ(level->toe->getTag(), TestLevel::kIceMoves);
  EXPECT_EQ(level->step, 3);
  host.touchUp();
  host.advance(1.1);
  EXPECT_EQ(level->iceTool->getPosition(), level->toe->getPosition());
  ASSERT_TRUE(idle(level->iceTool));

  // Step 3: the ice pack lies idle on the body, but it is not this step's tool.
  int picks = plays("tools_picked.mp3");
  host.touchDown(onScreen(level->iceTool));
  host.touchUp();
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(plays("tools_picked.mp3"), picks);
  host.tap(onScreen(level->bandAids[0]));
  host.tap(onScreen(level->bandAids[0]));  // a second tap on a torn band-aid does nothing
  EXPECT_EQ(plays("paperrip.mp3"), 1);
  EXPECT_EQ(level->step, 3);
  host.tap(onScreen(level->bandAids[1]));
  EXPECT_EQ(level->step, 4);
  host.advance(2.1);

  // Step 4: only the tip counts. The tweezers' body over a splinter takes nothing...
  host.touchDown(onScreen(level->tweezersTool));
  ASSERT_TRUE(level->toolHeld);
  eng::Vec2 piece = level->splinters[0]->getPosition();
  host.drag(piece, 8);
  ASSERT_TRUE(
      level->tweezersTool->getBoundingBox().intersectsRect(level->splinters[0]->getBoundingBox()));
  EXPECT_EQ(level->splinters[0]->getTag(), -1);
  // ... the probe 45, 60 away from the finger does.
  host.touchMove(piece - TestLevel::kProbeOffset);
  EXPECT_EQ(level->splinters[0]->getTag(), 100);
  EXPECT_EQ(level->tipProbe->getPosition(), piece);
  host.drag(level->splinters[1]->getPosition() - TestLevel::kProbeOffset, 6);
  EXPECT_EQ(level->step, TestLevel::kDoneStep);
  host.touchUp();

  // Completion: the sparkle at the background, the next button grows in and pulses.
  setting_penal* panel = level->gamePanel;
  host.advance(0.9);
  EXPECT_EQ(panel->nextButton->getScaleX(), 0) << "PlayFunc comes 1 s after the last step";
  host.advance(0.1);
  host.advance(0.5);
  EXPECT_NEAR(panel->nextButton->getScaleX(), 0.9f, 0.04f);
  host.advance(0.5);
  EXPECT_NEAR(panel->nextButton->getScaleX(), 1.0f, 0.04f);
  EXPECT_GT(panel->nextButton->getNumberOfRunningActions(), 0);
  int sparkles = 0;
  for (eng::Node* n : level->effects->getChildren())
    if (n->pictureName() == "successSparkle_fullScreen.plist") {
      ++sparkles;
      EXPECT_EQ(n->getPosition(), level->background->getPosition());
    }
  EXPECT_EQ(sparkles, 1);

  // Touches on the tools now do nothing.
  picks = plays("tools_picked.mp3");
  host.tap(onScreen(level->iceTool));
  host.tap(onScreen(level->cottonTool));
  EXPECT_EQ(plays("tools_picked.mp3"), picks);
  EXPECT_EQ(level->step, TestLevel::kDoneStep);
}

TEST_F(FrameworkTest, CancelledTouchIsHandledAsAnEndedOne) {
  toolReady();
  host.touchDown(onScreen(level->cottonTool));
  host.drag({600, 500}, 3);
  host.touchCancel();
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(plays("general_tools_back_to_place.mp3"), 1);
  host.advance(0.6);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(414, 145));
}

// The layout factors are 1 under the game's design resolution; on a stretched scene each axis
// of a design point and of a picture's scale follows its own factor (x 2, y 1.5).
TEST(LayoutOfALevel, FollowsEachAxisFactorOnAStretchedScene) {
  plat::HeadlessHost host;
  eng::AssetPack::instance().clearRoots();
  eng::AssetPack::instance().addRoot(TC_PACK_DIR);
  eng::SceneManager::instance().getView()->setDesignResolutionSize(1536, 1536,
                                                                   eng::ResolutionPolicy::ExactFit);
  eng::Scene* scene = TestLevel::createScene();
  ASSERT_EQ(scene->getChildren().size(), 1u);
  auto* level = static_cast<TestLevel*>(scene->getChildren().front());
  EXPECT_EQ(level->layoutScaleX, 2.0f);
  EXPECT_EQ(level->layoutScaleY, 1.5f);
  EXPECT_EQ(level->layoutScale, 1.75f);
  EXPECT_EQ(level->toe->getPosition(), (eng::Vec2{556, 1266}));  // design (278, 844)
  EXPECT_EQ(level->toe->getScaleX(), 2.0f);
  EXPECT_EQ(level->toe->getScaleY(), 1.5f);
  EXPECT_EQ(level->tipProbe->getPosition(), (eng::Vec2{768, 750}));  // design (384, 500)
}

}  // namespace
