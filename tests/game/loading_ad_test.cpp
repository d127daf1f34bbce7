// The loading screen: its ad calls, the fill timeline, the more-games button and the
// next-level table.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "game/screens/loading_ad.h"
#include "play_fixture.h"

namespace {

// Each test gets the screen from start() and moves time itself with host.advance(). Warnings are
// gathered so that a test can tell a level that was quietly not opened from one that failed with a
// message.
class LoadingAdTest : public PlayFixture {
 protected:
  void SetUp() override {
    eng::setLogSink([this](eng::LogLevel level, const std::string&, const std::string& message) {
      if (level == eng::LogLevel::Warning) warnings.push_back(message);
    });
  }
  // The sink holds a pointer to this fixture and is set globally, so it must be taken out before
  // the fixture is destroyed.
  void TearDown() override { eng::setLogSink({}); }
  // The cast is unchecked and relies on the layer being the scene's only child, hence the count
  // before it.
  Loading_AD* start() {
    eng::Scene* scene = run(Loading_AD::createScene());
    EXPECT_EQ(scene->getChildren().size(), 1u);
    return static_cast<Loading_AD*>(scene->getChildren().front());
  }
  std::vector<std::string> warnings;
};

// No bridge answers are set here, so the icon counts as not loaded and showIconAd gets a rectangle
// of zero width and height.
TEST_F(LoadingAdTest, CreationSwapsTheBannerForTheRectangleAdAndHidesTheIcon) {
  start();
  EXPECT_EQ(host.callNames(), (std::vector<std::string>{"showRectangleBanner", "hideBanner",
                                                        "isIconLoaded", "showIconAd"}));
  EXPECT_EQ(lastArgs("showRectangleBanner"), std::vector<int>{1});
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{0, 1024, 0, 0}));
}

TEST_F(LoadingAdTest, LoadedIconAdIsShownWithoutLookingAtTheBanner) {
  adsLoaded(90);
  Loading_AD* screen = start();
  ASSERT_NE(screen->iconAd, nullptr);
  EXPECT_EQ(screen->iconAd->getPosition(), eng::Vec2(635, 98));
  EXPECT_EQ(screen->iconAd->getLocalZOrder(), 100);
  // The rectangle is measured from the top left and fits a 100 x 100 box centred on the stored
  // point (635, 108): 635 - 50 = 585 and 1024 - 108 - 50 = 866. The node itself sits 10 points
  // lower, at y 98.
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{585, 866, 100, 100}));
  auto names = host.callNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "bannerHeight"), 0);
  EXPECT_FLOAT_EQ(StoreiconadX, 635);
  EXPECT_FLOAT_EQ(StoreiconadY, 108);
  host.advance(0.5);
  EXPECT_NEAR(screen->iconAd->getScaleX(), 0.9f, 0.01f);
}

TEST_F(LoadingAdTest, BarSlidesInFillsFromTwoSecondsAndHandsOverOnTheFiftyFirstTick) {
  whichLevel = 0;  // nothing to open: the screen stays and can be watched to the end
  Loading_AD* screen = start();
  EXPECT_EQ(screen->progressBack->getPosition(), eng::Vec2(-384, 350));
  EXPECT_EQ(screen->moreButton->getPosition(), eng::Vec2(1200, 100));
  EXPECT_FALSE(screen->loadingText->isVisible());
  host.advance(1.6);
  EXPECT_EQ(screen->progressBack->getPosition(), eng::Vec2(384, 350));
  host.advance(0.3);
  EXPECT_FALSE(screen->loadingText->isVisible());
  host.advance(0.15);  // 2.05 s
  EXPECT_EQ(screen->moreButton->getPosition(), eng::Vec2(150, 100));
  EXPECT_TRUE(screen->loadingText->isVisible());
  EXPECT_FLOAT_EQ(screen->progressFront->getPercentage(), 0);
  host.advance(0.1);
  EXPECT_FLOAT_EQ(screen->progressFront->getPercentage(), 2);

  std::size_t before = host.calls().size();
  host.advance(4.9);  // 7.05 s: 50 ticks
  EXPECT_FLOAT_EQ(screen->progressFront->getPercentage(), 100);
  EXPECT_TRUE(callsSince(before).empty());
  host.advance(0.1);  // the 51st tick
  EXPECT_EQ(callsSince(before),
            (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop", "interstitialAd"}));
  EXPECT_FALSE(screen->loadingText->isVisible());
  host.advance(1.0);
  EXPECT_EQ(callsSince(before).size(), 3u) << "the tick stopped";
  EXPECT_EQ(runningLayerClass(), "Loading_AD");
}

TEST_F(LoadingAdTest, MoreGamesTouchDuringTheFillDoesNotStopIt) {
  Loading_AD* screen = start();
  host.advance(3.0);
  float filled = screen->progressFront->getPercentage();
  host.tap(onScreen(screen->moreButton));
  EXPECT_EQ(plays("tapbutton.mp3"), 1);
  EXPECT_EQ(host.callNames().back(), "moreApps");
  host.tap({600, 800});  // elsewhere: nothing
  EXPECT_EQ(plays("tapbutton.mp3"), 1);
  host.advance(0.5);
  EXPECT_GT(screen->progressFront->getPercentage(), filled);
}

// The range runs past both ends of the table: -1, 0, 7 and 8 have no entry and must leave the
// loading screen up without a warning.
TEST_F(LoadingAdTest, NextLevelTableOpensTheLevelAfterTheOneRecorded) {
  const std::map<int, std::string> next = {{1, "LegNailDoctorPlay"},  {2, "FootSurgeryLevelPlay"},
                                           {3, "LegDoctorPlay"},      {4, "ArmDoctorLevelPlay"},
                                           {5, "HandDoctorBackPlay"}, {6, "KneeSurgeryCharView1"}};
  for (int finished = -1; finished <= 8; ++finished) {
    SCOPED_TRACE(finished);
    warnings.clear();
    // An empty scene goes in first, so the level opened by the previous pass cannot be taken for
    // this one's result.
    eng::SceneManager::instance().replaceScene(eng::Scene::create());
    whichLevel = finished;
    start();
    // Just past the 51st tick at 7.1 s, when the next level is opened.
    host.advance(7.2);
    auto it = next.find(finished);
    if (it == next.end()) {
      EXPECT_EQ(runningLayerClass(), "Loading_AD") << "nothing opened";
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    EXPECT_EQ(runningLayerClass(), it->second);
  }
}

TEST_F(LoadingAdTest, BackKeyDoesNothing) {
  start();
  host.back();
  EXPECT_FALSE(eng::SceneManager::instance().hasEnded());
  EXPECT_EQ(runningLayerClass(), "Loading_AD");
}

TEST_F(LoadingAdTest, TouchOffStopsAllDispatchAndTouchOnRestartsIt) {
  Loading_AD* screen = start();
  host.advance(2.1);  // the more-games button is in
  eng::Vec2 more = onScreen(screen->moreButton);
  screen->TouchOff();
  host.tap(more);
  // showIconAd is the last call made on creation, and the fill makes no calls before its end, so
  // finding it still last proves the tap reached nothing.
  EXPECT_EQ(host.callNames().back(), "showIconAd") << "no more-games while dispatch is off";
  screen->TouchOn();
  host.tap(more);
  EXPECT_EQ(host.callNames().back(), "moreApps");
}

}  // namespace
