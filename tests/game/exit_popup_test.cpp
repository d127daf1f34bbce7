// The exit popup over a paused level: it blocks the level, "no" resumes it exactly where it
// was, "yes" leaves for the level selection.
#include <gtest/gtest.h>

#include "game/screens/exit_popup.h"
#include "play_fixture.h"
#include "test_level.h"

namespace {

using Kind = plat::AudioEvent::Kind;

// Runs the small test level and works its exit popup through real taps. A test calls start()
// first, then openPopup(), and reads the bridge calls and audio events that the taps leave on the
// host.
class ExitPopupTest : public PlayFixture {
 protected:
  // The cast is unchecked: it relies on the level being the scene's first child. A test that needs
  // ads loaded must set them before this call, because the level asks about them while it is
  // created.
  void start() {
    eng::Scene* scene = run(TestLevel::createScene());
    level = static_cast<TestLevel*>(scene->getChildren().front());
    // The first tool starts to grow after 1 s and is still by 2.1 s. A tool with a running action
    // cannot be picked, so a shorter wait would break the tests that drag the cotton.
    host.advance(2.1);  // the first tool is in
  }
  // Searches the panel's children by type. A closed popup stays attached, so the list holds closed
  // ones too.
  std::vector<Exit_PopUp_Ad_View*> popups() {
    std::vector<Exit_PopUp_Ad_View*> out;
    for (eng::Node* c : level->gamePanel->getChildren())
      if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(c)) out.push_back(p);
    return out;
  }
  // Taps the menu button and returns the last popup in the panel, which after a second opening is
  // the new one. The result is null when there is none, so callers assert on it before using it.
  Exit_PopUp_Ad_View* openPopup() {
    host.tap(onScreen(level->gamePanel->menuButton));
    auto all = popups();
    return all.empty() ? nullptr : all.back();
  }
  // Null until start() has run.
  TestLevel* level = nullptr;
};

TEST_F(ExitPopupTest, MenuOpensThePopupAndSwapsTheAds) {
  start();
  // Marks the end of the call log, so that callsSince(before) leaves out what the level sent while
  // it was created.
  std::size_t before = host.calls().size();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(eng::SceneManager::instance().isPaused());
  EXPECT_EQ(callsSince(before),
            (std::vector<std::string>{"showIconAd", "hideBanner", "showRectangleBanner"}));
  // Hiding the icon ad means giving it no size and putting its top at 1024, the bottom edge of the
  // screen.
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{0, 1024, 0, 0}));
  EXPECT_EQ(lastArgs("showRectangleBanner"), std::vector<int>{1});
  EXPECT_EQ(popup->background->getPosition(), eng::Vec2(384, 512));
  // The three buttons share one height, 170.000183 - 90 = 80.000183. The comparison is exact, so
  // even a small rounding change in the layout fails here.
  EXPECT_EQ(popup->yesButton->getPosition(), eng::Vec2(131.999313f, 170.000183f - 90));
  EXPECT_EQ(popup->noButton->getPosition(), eng::Vec2(635.999023f, 170.000183f - 90));
  EXPECT_EQ(popup->moreButton->getPosition(), eng::Vec2(386.999176f, 170.000183f - 90));
  EXPECT_EQ(popup->message->getPosition(), eng::Vec2(382.999146f, 323.000122f - 90));
}

TEST_F(ExitPopupTest, PausedLevelGetsNoTouchesAndResumesExactlyWhereItWas) {
  start();
  // Send the cotton home, and open the popup while it is on its way.
  host.touchDown(onScreen(level->cottonTool));
  host.drag({600, 600}, 5);
  // Letting go starts the 0.5 s way home; the popup opens 0.2 s into it.
  host.touchUp();
  host.advance(0.2);
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  eng::Vec2 frozen = level->cottonTool->getPosition();
  // Makes sure the cotton is still short of its tray spot. Had it arrived, the check that it stays
  // frozen would pass without any pause.
  ASSERT_NE(frozen, eng::Vec2(414, 145));

  // Far longer than the 0.3 s the return still needs, so an action or timer that ignored the pause
  // would have finished by now.
  host.advance(3.0);
  EXPECT_EQ(level->cottonTool->getPosition(), frozen) << "actions stop while paused";
  // The hand is parked at x = 100000 while no hint shows.
  EXPECT_GE(level->hints->handHint->getPositionX(), 100000) << "the hint timer waits";
  int picks = plays("tools_picked.mp3");
  // Without the popup this drag could pick the cotton and wipe the rash, so the sound count and
  // the opacity would both give it away.
  host.touchDown(onScreen(level->cottonTool));
  host.drag(onScreen(level->rashes), 5);
  host.touchUp();
  host.tap(onScreen(level->gamePanel->moreButton));
  EXPECT_EQ(plays("tools_picked.mp3"), picks) << "the full-window button takes every touch";
  EXPECT_EQ(level->rashes->getOpacity(), 255);
  // The last call is still the one made by opening the popup, so the tap on the panel's button
  // sent nothing.
  EXPECT_EQ(host.callNames().back(), "showRectangleBanner") << "no more-games from the panel";

  host.tap(onScreen(popup->noButton));
  EXPECT_EQ(open_check, 0);
  EXPECT_FALSE(eng::SceneManager::instance().isPaused());
  EXPECT_EQ(audioCount(Kind::ResumeAll), 1);
  EXPECT_EQ(audioCount(Kind::MusicResume), 1);
  // Closing moves the parts far away instead of removing the popup, which is why the pointers can
  // still be read here.
  for (eng::Node* n : std::initializer_list<eng::Node*>{
           popup->background, popup->message, popup->yesButton, popup->noButton, popup->moreButton})
    EXPECT_EQ(n->getPosition(), eng::Vec2(10000, 10000));
  EXPECT_EQ(popups().size(), 1u) << "the popup stays attached, out of sight";

  // 0.2 s of the 0.5 s return had run: the rest comes now, then the hint.
  host.advance(0.2);
  // 0.2 + 0.2 = 0.4 s of the 0.5 s have run, so neither the arrival nor the hint is due yet. The
  // next 0.15 s passes both.
  EXPECT_NE(level->cottonTool->getPosition(), eng::Vec2(414, 145));
  EXPECT_GE(level->hints->handHint->getPositionX(), 100000);
  host.advance(0.15);
  EXPECT_EQ(level->cottonTool->getPosition(), eng::Vec2(414, 145));
  EXPECT_EQ(level->hints->handHint->getPosition(), level->cottonTool->getPosition());

  // The old popup no longer blocks, and a new menu press opens a fresh one.
  host.touchDown(onScreen(level->cottonTool));
  EXPECT_TRUE(level->toolHeld);
  host.touchUp();
  // Gives the cotton released above time to get home before the menu is pressed again.
  host.advance(1.1);
  ASSERT_NE(openPopup(), popup);
  EXPECT_EQ(popups().size(), 2u);
  EXPECT_EQ(open_check, 1);
}

TEST_F(ExitPopupTest, NoPutsTheIconAdBackAtTheStoredPoint) {
  // Must come before start(), so that the level is created with the icon ad loaded.
  adsLoaded(90);
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  std::size_t before = host.calls().size();
  host.tap(onScreen(popup->noButton));
  // The order matters: the banner is swapped back first, then the icon ad is asked for, and its
  // place is worked out from the banner height. The arguments are whole numbers, so a top of
  // 652.94 is sent as 652, and left is 83 - 50 = 33.
  EXPECT_EQ(callsSince(before),
            (std::vector<std::string>{"bannerAdTop", "rectangleBannerHide", "isIconLoaded",
                                      "bannerHeight", "showIconAd"}));
  // y = 352 - 352 * 90 / 1024 = 321.06: left 33, top 512 - (371.06 - 512) = 652.9.
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{33, 652, 100, 100}));
}

TEST_F(ExitPopupTest, NoBeforeTheScreenHeightIsKnownPutsTheIconAdBackUnlowered) {
  adsLoaded(90);
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  // Set after the level was created and the popup opened, so the zero meets the "no" button alone.
  // This works because the height is read at the tap, not kept from earlier.
  Device_Resosultion_Height = 0;  // nothing to divide the banner by
  host.tap(onScreen(popup->noButton));
  // y = 352 as stored: left 33, top 512 - (402 - 512) = 622, as placeIconAd does.
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{33, 622, 100, 100}));
}

TEST_F(ExitPopupTest, TouchOffStopsAllDispatchAndTouchOnRestartsIt) {
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  popup->TouchOff();
  host.tap(onScreen(popup->moreButton));
  // The button was hit, but the log still ends with the call from the opening.
  EXPECT_EQ(host.callNames().back(), "showRectangleBanner");
  popup->TouchOn();
  host.tap(onScreen(popup->moreButton));
  EXPECT_EQ(host.callNames().back(), "moreApps");
}

TEST_F(ExitPopupTest, NoWithoutAnIconAdHidesIt) {
  // Sets a banner height without an icon ad, so a missing banner cannot be the reason for hiding.
  answer("bannerHeight", "90");
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  std::size_t before = host.calls().size();
  host.tap(onScreen(popup->noButton));
  // "bannerHeight" is absent: once no icon ad is reported, the height is not asked for.
  EXPECT_EQ(callsSince(before), (std::vector<std::string>{"bannerAdTop", "rectangleBannerHide",
                                                          "isIconLoaded", "showIconAd"}));
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{0, 1024, 0, 0}));
}

TEST_F(ExitPopupTest, NoWithASmallBannerHidesTheIconAd) {
  // The icon ad is loaded here, so it is the height of 20 that hides it; with 90 it is shown.
  adsLoaded(20);
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  host.tap(onScreen(popup->noButton));
  EXPECT_EQ(host.callNames().back(), "showIconAd");
  EXPECT_EQ(lastArgs("showIconAd"), (std::vector<int>{0, 1024, 0, 0}));
}

TEST_F(ExitPopupTest, YesLeavesForTheLevelSelection) {
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  std::size_t before = host.calls().size();
  host.tap(onScreen(popup->yesButton));
  EXPECT_EQ(open_check, 0);
  EXPECT_FALSE(eng::SceneManager::instance().isPaused());
  auto calls = callsSince(before);
  // Guards the two index reads below. Later calls are left unchecked.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "bannerAdTop");
  EXPECT_EQ(calls[1], "rectangleBannerHide");
  EXPECT_EQ(audioCount(Kind::StopAll), 2) << "the panel's at creation, then the popup's";
  EXPECT_EQ(audioCount(Kind::ResumeAll), 1);
  EXPECT_EQ(audioCount(Kind::MusicResume), 1);
  // The level selection is already running right after the tap, with no transition to wait for.
  EXPECT_EQ(runningLayerClass(), "LevelScreen");
  EXPECT_FALSE(eng::SceneManager::instance().inTransition());
}

TEST_F(ExitPopupTest, MoreOpensMoreGamesAndKeepsThePopup) {
  start();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  host.tap(onScreen(popup->moreButton));
  EXPECT_EQ(host.callNames().back(), "moreApps");
  // Unlike "yes" and "no", this button leaves the popup open and the level paused.
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(eng::SceneManager::instance().isPaused());
}

}  // namespace
