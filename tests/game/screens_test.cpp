// The splash, title and level-selection screens: their timelines, hit tests, the calls each
// button makes, and the back key.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "game/levels/levels.h"
#include "game/screens/level_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/quillop_loading_screen.h"
#include "tests/game/shell_fixture.h"

namespace {

using shell::answer;

// Plays through the splash, title and level-selection screens by touch and simulated time, then
// checks the running layer, the sounds and the bridge calls. Each case makes a screen the running
// scene, finds a button by its node name and presses it. The splash and level-selection fixtures
// start their screen in the constructor. The title tests start theirs in the body, because the ad
// answers and the sound switch have to be set before the screen is created. The last test needs no
// screen and calls createLevelScene directly.
class ScreensTest : public shell::ShellTest {
 protected:
  void run(eng::Scene* scene) { eng::SceneManager::instance().runWithScene(scene); }
};

// --- splash ---

class SplashTest : public ScreensTest {
 protected:
  // The splash starts before the test body, so the times in these tests count from its creation.
  SplashTest() { run(QuillopLoadingScreen::createScene()); }
  // The cast is unchecked: it holds only while the splash is still the running layer, so fetch the
  // pointer before a press that changes the scene.
  QuillopLoadingScreen* splash() { return static_cast<QuillopLoadingScreen*>(layer()); }
  /// Advances to the moment the buttons have slid in.
  void waitForButtons() { host.advance(9); }
};

TEST_F(SplashTest, LogoFlipsInAndTheBarCountsToAHundredOverFiftyTicks) {
  auto* s = splash();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->percentLabel->getString(), "0");
  EXPECT_EQ(s->percentLabel->getScaleX(), 0);

  // Every change of the label, with the game time it happened at.
  std::vector<std::pair<std::string, double>> shown;
  // Stays negative until the play button first leaves its parking height of -200, so only the
  // first movement is recorded.
  double slideStart = -1;
  // Goes one tick at a time, because a longer advance could step over several label changes and
  // lose their times.
  while (host.time() < 9) {
    host.tick();
    // Compares with the last recorded text, or with the initial "0" while nothing is recorded, so
    // a label that stays the same adds no entry.
    if (s->percentLabel->getString() != (shown.empty() ? "0" : shown.back().first))
      shown.push_back({s->percentLabel->getString(), host.time()});
    if (slideStart < 0 && s->playButton->getPositionY() != -200) slideStart = host.time();
    if (host.time() > 1.8 && host.time() < 1.9) {
      EXPECT_LT(s->logoWord1->getScaleX(), 0.5f);  // mid-flip
    }
  }

  ASSERT_EQ(shown.size(), 50u);
  // The label goes up by 2: entry 0 is "2", entry 24 is "50" and entry 49 is "100".
  for (int i = 0; i < 50; ++i) EXPECT_EQ(shown[i].first, eng::format("%d", 2 * (i + 1)));
  EXPECT_NEAR(shown.front().second, 2.6, 0.05);  // the fill starts 2.5 s in, ticks every 0.1 s
  // Fifty ticks of 0.1 s after the start at 2.5 s give 7.5 s. The buttons begin to slide about one
  // tick later.
  EXPECT_NEAR(shown.back().second, 7.5, 0.1);
  EXPECT_NEAR(slideStart, 7.6, 0.1);
  EXPECT_FALSE(s->percentLabel->isVisible());
  EXPECT_EQ(s->fill->getPercentage(), 100);
  EXPECT_EQ(s->fill->getMidpoint(), eng::Vec2(0, 0.5f));
  EXPECT_EQ(s->fill->getBarChangeRate(), eng::Vec2(1, 0));
  EXPECT_EQ(s->counter, 100);
  // The repeating callback has to be gone once the bar is full, or it would go on firing after the
  // count has ended.
  EXPECT_FALSE(s->isScheduled("progress_done"));

  EXPECT_NEAR(s->logoWord1->getPositionX(), 230, 1e-3);
  EXPECT_NEAR(s->logoWord2->getPositionX(), 530, 1e-3);
  EXPECT_NEAR(s->logoWord3->getPositionX(), 371, 1e-3);
  EXPECT_EQ(s->logoWord1->getScaleX(), 1);
  EXPECT_NEAR(s->barBack->getPositionX(), 384, 1e-3);
  EXPECT_NEAR(s->playButton->getPositionX(), 367, 1e-3);
  EXPECT_NEAR(s->playButton->getPositionY(), 118.200226f, 1e-3);
  EXPECT_NEAR(s->moreButton->getPositionX(), 641.619812f, 1e-3);
  EXPECT_NEAR(s->moreButton->getPositionY(), 118.600197f, 1e-3);
}

TEST_F(SplashTest, PlayCannotBeTouchedBeforeItSlidesIn) {
  // At 5 s the bar is about half full, and the buttons begin to slide only at about 7.6 s.
  host.advance(5);
  host.tap({367, 118});  // where it will stand
  // The button waits below the screen, centred at y -200. A tap on the bottom edge would catch it
  // if its touch area reached up into view.
  host.tap({367, 0});    // the lowest point on the screen
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(layerClass(), "QuillopLoadingScreen");
  EXPECT_EQ(count("ShowAlertAD"), 0);
}

TEST_F(SplashTest, PlayOpensTheTitleThenAsksForTheOverlayAd) {
  waitForButtons();
  std::size_t from = host.calls().size();
  // Only the finger going down is sent: the scene has already changed before any release.
  host.touchDown(centre("playButton"));
  EXPECT_EQ(layerClass(), "MainScreen");
  EXPECT_EQ(effects(), std::vector<std::string>({"button_sound.mp3"}));
  auto calls = callsSince(from);
  ASSERT_FALSE(calls.empty());
  // The order matters: the title exists before the overlay ad is requested, so the ad request is
  // the last call.
  EXPECT_EQ(calls.front(), "bannerHeight");  // the title's creation comes first
  EXPECT_EQ(calls.back(), "ShowAlertAD");
}

TEST_F(SplashTest, MoreGamesPlaysTheSoundAndOpensTheMoreAppsPage) {
  waitForButtons();
  std::size_t from = host.calls().size();
  host.tap(centre("moreButton"));
  EXPECT_EQ(layerClass(), "QuillopLoadingScreen");
  EXPECT_EQ(effects(), std::vector<std::string>({"button_sound.mp3"}));
  EXPECT_EQ(callsSince(from), std::vector<std::string>({"moreApps"}));
}

TEST_F(SplashTest, BackKeyEndsTheApplication) {
  host.advance(1);
  EXPECT_FALSE(eng::SceneManager::instance().hasEnded());
  host.back();
  EXPECT_TRUE(eng::SceneManager::instance().hasEnded());
}

TEST_F(SplashTest, SquashesWhenTheBannerArrives) {
  host.advance(1.5);
  EXPECT_EQ(layer()->getScaleY(), 1);
  // The answer changes while the splash is already running, so the layer must ask for the height
  // again and not only at its creation.
  answer("bannerHeight", "90");
  host.advance(1);
  // 1 - 90 / 1024 is about 0.912, which shrinks the 1024 points to 934. With the anchor at the
  // bottom edge, the 90 freed points are all at the top.
  EXPECT_FLOAT_EQ(layer()->getScaleY(), 1 - 90.0f / 1024);
  EXPECT_EQ(layer()->getAnchorPoint(), eng::Vec2(0.5f, 0));
}

// --- title ---

class TitleTest : public ScreensTest {};

TEST_F(TitleTest, LaysOutItsPicturesAndHidesTheIconAdWhenNoneIsLoaded) {
  run(MainScreen::createScene());
  auto* t = static_cast<MainScreen*>(layer());
  const std::pair<eng::Sprite*, eng::Vec2> at[] = {{t->background, {384, 512}},
                                                   {t->shadow, {162, 167}},
                                                   {t->playButton, {168, 354}},
                                                   {t->moreButton, {683, 806}},
                                                   {t->title, {311, 815}}};
  for (auto [sprite, point] : at) {
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), point) << sprite->getName();
  }
  EXPECT_EQ(t->title->getLocalZOrder(), 0);
  // Its z-order is 0, so it gets its place on top from being the last child, not from a higher
  // order. Adding another child after it at that order would cover it.
  EXPECT_EQ(t->getChildren().back(), t->title);  // drawn last
  EXPECT_EQ(t->iconAd, nullptr);
  EXPECT_EQ(node("iconAd"), nullptr);
  // Without a loaded ad the bridge call is still made, here with zeros as its last two arguments,
  // and the stored icon position is set all the same.
  EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({0, 1024, 0, 0}));
  EXPECT_EQ(StoreiconadX, 85);
  EXPECT_EQ(StoreiconadY, 107);
}

TEST_F(TitleTest, PlacesTheIconAdWhenOneIsLoaded) {
  // Both answers must be in place before the scene is created, since the icon is expected right
  // after run, without a single tick.
  answer("isIconLoaded", "YES");
  answer("bannerHeight", "90");
  run(MainScreen::createScene());
  auto* t = static_cast<MainScreen*>(layer());
  ASSERT_NE(t->iconAd, nullptr);
  EXPECT_EQ(node("iconAd"), t->iconAd);
  EXPECT_EQ(t->iconAd->getPosition(), eng::Vec2(85, 97));
}

TEST_F(TitleTest, PlayOpensLevelSelectionEvenWithTheSoundSwitchOff) {
  soundPlay = false;
  run(MainScreen::createScene());
  std::size_t from = host.calls().size();
  host.touchDown(centre("playButton"));
  EXPECT_EQ(layerClass(), "LevelScreen");
  // This button's sound does not depend on soundPlay, unlike the sounds of the game panel.
  EXPECT_EQ(effects(), std::vector<std::string>({"play_btn.mp3"}));
  EXPECT_EQ(count("moreApps"), 0);
  EXPECT_EQ(callsSince(from).front(), "bannerHeight");  // the level screen's creation
}

TEST_F(TitleTest, MoreAsksForTheMoreAppsPageOnly) {
  run(MainScreen::createScene());
  std::size_t from = host.calls().size();
  host.tap(centre("moreButton"));
  EXPECT_EQ(callsSince(from), std::vector<std::string>({"moreApps"}));
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(layerClass(), "MainScreen");
}

TEST_F(TitleTest, OnlyTouchBeganTriggersAButtonAndTheBackKeyDoesNothing) {
  run(MainScreen::createScene());
  // The centres are read first, while the title is certain to be the running layer.
  eng::Vec2 play = centre("playButton"), more = centre("moreButton");
  host.tap({600, 300});  // nothing there
  // The touch begins on an empty spot and is lifted over the play button; the next one is
  // cancelled over the more button. Neither may count as a press.
  host.touchDown({600, 500});
  host.drag(play, 10);
  host.touchUp();
  host.touchDown({600, 600});
  host.drag(more, 10);
  host.touchCancel();
  host.back();
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(count("moreApps"), 0);
  EXPECT_EQ(layerClass(), "MainScreen");
  EXPECT_FALSE(eng::SceneManager::instance().hasEnded());
}

// --- level selection ---

class LevelSelectTest : public ScreensTest {
 protected:
  LevelSelectTest() { run(LevelScreen::createScene()); }
};

TEST_F(LevelSelectTest, LaysOutALevelButtonEachThenHomeMoreAndTheIconAd) {
  auto* l = static_cast<LevelScreen*>(layer());
  // Columns are 240 apart and rows 285 apart, filled row by row: index 4 is column 1, row 1, at
  // (150 + 240, 760 - 285) = (390, 475). The seventh button stands alone in the middle column.
  const eng::Vec2 levelsAt[] = {{150, 760}, {390, 760}, {630, 760}, {150, 475},
                                {390, 475}, {630, 475}, {390, 190}};
  static_assert(std::size(levelsAt) == kLevelCount, "a place for each level button");
  std::vector<eng::Vec2> at(std::begin(levelsAt), std::end(levelsAt));
  // The loop below uses the button index to read this list, so the points must follow the button
  // order and there must be one for each index below kIconAd.
  at.push_back({141, 244});  // home
  at.push_back({141, 100});  // more
  for (int i = 0; i < LevelScreen::kIconAd; ++i) {
    ASSERT_NE(l->buttons[i], nullptr) << i;
    EXPECT_EQ(node(eng::format("buttons[%d]", i)), l->buttons[i]);
    EXPECT_EQ(l->buttons[i]->getPosition(), at[i]) << i;
  }
  // Picture numbers start at 1 and indexes at 0, so index 6 shows Level7.png.
  EXPECT_EQ(l->buttons[0]->pictureName(), "Level1.png");
  EXPECT_EQ(l->buttons[6]->pictureName(), "Level7.png");
  EXPECT_EQ(l->buttons[LevelScreen::kHome]->pictureName(), "UI_home.png");
  EXPECT_EQ(l->buttons[LevelScreen::kIconAd], nullptr);  // no icon ad loaded
  EXPECT_EQ(StoreiconadX, 680);
  EXPECT_EQ(StoreiconadY, 110);
}

TEST_F(LevelSelectTest, HomeGoesBackToTheTitleWithoutAnInterstitial) {
  host.touchDown(centre(eng::format("buttons[%d]", LevelScreen::kHome)));
  EXPECT_EQ(layerClass(), "MainScreen");
  EXPECT_EQ(effects(), std::vector<std::string>({"play_btn.mp3"}));
  EXPECT_EQ(count("interstitialAd"), 0);
}

TEST_F(LevelSelectTest, MoreAsksForTheMoreAppsPageOnly) {
  std::size_t from = host.calls().size();
  host.tap(centre(eng::format("buttons[%d]", LevelScreen::kMore)));
  EXPECT_EQ(callsSince(from), std::vector<std::string>({"moreApps"}));
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(layerClass(), "LevelScreen");
}

TEST_F(LevelSelectTest, EachLevelButtonSoundsAsksForAnInterstitialThenOpensItsLevel) {
  // Listed in button order; entry i is the class of the layer that level i + 1 opens with.
  const char* const firstScenes[kLevelCount] = {
      "LegPalmDoctorPlay",  "LegNailDoctorPlay",  "FootSurgeryLevelPlay", "LegDoctorPlay",
      "ArmDoctorLevelPlay", "HandDoctorBackPlay", "KneeSurgeryCharView1"};
  for (int i = 0; i < kLevelCount; ++i) {
    SCOPED_TRACE(eng::format("level button %d", i + 1));
    // The round before has left a level running, so each round needs a new selection screen.
    run(LevelScreen::createScene());
    host.tick();
    // Creating the screen makes bridge calls of its own, bannerHeight among them. They are cleared
    // so that interstitialAd can be checked as the first call of the press.
    log.clear();
    host.clearCalls();
    // The played sounds are not cleared between rounds, so the check is for one more than before.
    std::size_t sounds = effects().size();

    host.touchDown(centre(eng::format("buttons[%d]", i)));
    host.touchUp();

    ASSERT_EQ(effects().size(), sounds + 1);
    EXPECT_EQ(effects().back(), "play_btn.mp3");
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(host.callNames().front(), "interstitialAd");
    EXPECT_EQ(count("interstitialAd"), 1);
    EXPECT_EQ(layerClass(), firstScenes[i]);
  }
}

TEST_F(LevelSelectTest, ALevelWhoseGroupIsStillOnItsWayOpensWhenItArrives) {
  auto& sm = eng::SceneManager::instance();
  bool arrived = false;
  std::vector<std::string> asked;
  // Reports every group as present except level3, which follows the arrived flag. The flag is
  // captured by reference, so setting it later changes the answer.
  sm.setGroupCheck([&](const std::string& g) {
    asked.push_back(g);
    return g != "level3" || arrived;
  });
  host.tick();
  host.tap(centre("buttons[2]"));
  EXPECT_EQ(count("interstitialAd"), 1);
  // However long the wait, the selection screen stays up. The group is already held by then,
  // beside the shell group of the screen still showing.
  host.advance(2);
  EXPECT_EQ(layerClass(), "LevelScreen");
  EXPECT_EQ(sm.heldGroups(), (std::vector<std::string>{"shell", "level3"}));
  arrived = true;
  host.tick();
  EXPECT_EQ(layerClass(), "FootSurgeryLevelPlay");
  // The ad belongs to the press, so the delayed opening must not ask for it a second time.
  EXPECT_EQ(count("interstitialAd"), 1);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "shell"), asked.end());
}

TEST_F(LevelSelectTest, SlidingOntoAButtonAndTheBackKeyDoNothing) {
  // An empty corner: the touch starts off every button and only then slides over a level button
  // and the home button.
  host.touchDown({20, 1000});
  host.drag(centre("buttons[4]"), 10);
  host.drag(centre("buttons[7]"), 10);
  host.touchUp();
  host.back();
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(count("interstitialAd"), 0);
  EXPECT_EQ(layerClass(), "LevelScreen");
  EXPECT_FALSE(eng::SceneManager::instance().hasEnded());
}

TEST(LevelTable, NumbersOutsideTheTableOpenNothingQuietly) {
  plat::HeadlessHost host;
  std::vector<std::string> warnings;
  eng::setLogSink(
      [&](eng::LogLevel, const std::string&, const std::string& m) { warnings.push_back(m); });
  // Levels count from 1, so 0 is as far outside the table as 8 is with seven levels.
  EXPECT_EQ(createLevelScene(0), nullptr);
  EXPECT_EQ(createLevelScene(kLevelCount + 1), nullptr);
  EXPECT_EQ(createLevelScene(-3), nullptr);
  // The sink refers to the local vector, so it is replaced before that vector goes out of scope.
  eng::setLogSink({});
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
