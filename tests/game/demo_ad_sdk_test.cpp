// The demo ad SDK behind the bridge: loading after a second, pages that take the touches, the
// grown-ups' gate in front of the more-games list, and what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "game/ads/velmora.h"
#include "platform/ads/demo_ad_sdk.h"
#include "tests/game/shell_fixture.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;
using Page = plat::DemoAdSdk::Page;

class DemoAdSdkTest : public shell::ShellTest {
 protected:
  DemoAdSdkTest() { sdk.install({768, 1024}); }
  void frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) sdk.update(1.0 / 60);
  }
  static eng::Vec2 mid(const eng::Rect& r) { return {r.midX(), r.midY()}; }
  bool tap(eng::Vec2 px, int id = 0) {
    bool began = sdk.handleTouch(Phase::Began, id, px);
    bool ended = sdk.handleTouch(Phase::Ended, id, px);
    EXPECT_EQ(began, ended);
    return began;
  }
  plat::DemoAdSdk sdk;
};

TEST_F(DemoAdSdkTest, ReportsNothingForASecondThenABannerAndAnIconAd) {
  frames(0.9);
  EXPECT_FALSE(sdk.loaded());
  EXPECT_FALSE(Velmora::isIconADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 0);
  frames(0.1);
  EXPECT_TRUE(sdk.loaded());
  EXPECT_TRUE(Velmora::isIconADLoaded());
  EXPECT_TRUE(Velmora::isOverlayADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 81);  // 8 % of 1024
  EXPECT_TRUE(std::all_of(host.calls().begin(), host.calls().end(),
                          [](const plat::BridgeCall& c) { return c.found; }));
}

TEST_F(DemoAdSdkTest, InterstitialTakesEveryTouchUntilItsCloseButton) {
  Velmora::showInterstitialAds();
  EXPECT_FALSE(sdk.pageOpen());  // nothing to show before it has loaded
  frames(1);
  Velmora::showInterstitialAds();
  ASSERT_EQ(sdk.page(), Page::Interstitial);

  EXPECT_TRUE(tap({384, 512}));
  EXPECT_TRUE(sdk.handleTouch(Phase::Began, 1, {100, 900}));
  EXPECT_TRUE(sdk.handleTouch(Phase::Moved, 1, {200, 900}));
  EXPECT_TRUE(sdk.handleTouch(Phase::Ended, 1, {200, 900}));
  EXPECT_TRUE(sdk.pageOpen());

  EXPECT_TRUE(tap(mid(sdk.closeButton())));
  EXPECT_FALSE(sdk.pageOpen());
  EXPECT_FALSE(tap({384, 512}));  // the game has its touches back
}

TEST_F(DemoAdSdkTest, AFingerTheGameHoldsStillEndsInTheGame) {
  frames(1);
  EXPECT_FALSE(sdk.handleTouch(Phase::Began, 0, {300, 300}));
  Velmora::ShowOverlayAD();
  ASSERT_TRUE(sdk.pageOpen());
  EXPECT_TRUE(sdk.handleTouch(Phase::Moved, 0, {310, 300}));   // no drags under the page
  EXPECT_FALSE(sdk.handleTouch(Phase::Ended, 0, {310, 300}));  // but the finger is let go
}

// The index of the gate's right answer among its choices (-1: none is right).
int rightChoice(const plat::DemoAdSdk& sdk) {
  const auto& q = sdk.gateQuestion();
  auto at = std::find(q.choices.begin(), q.choices.end(), q.a + q.b);
  return at == q.choices.end() ? -1 : static_cast<int>(at - q.choices.begin());
}

TEST_F(DemoAdSdkTest, GateAsksASumWithFourDifferentChoicesInANewOrderEachTime) {
  std::set<std::vector<int>> seen;
  std::set<int> rightPlaces;
  for (int k = 0; k < 12; ++k) {
    Velmora::showMoreApps();
    ASSERT_EQ(sdk.page(), Page::Gate);
    const auto& q = sdk.gateQuestion();
    for (int term : {q.a, q.b}) {
      EXPECT_GE(term, 3);
      EXPECT_LE(term, 9);
    }
    ASSERT_EQ(q.choices.size(), 4u);
    EXPECT_EQ(std::set<int>(q.choices.begin(), q.choices.end()).size(), 4u) << "all different";
    ASSERT_GE(rightChoice(sdk), 0);
    for (int i = 0; i < 4; ++i) {
      eng::Rect b = sdk.choiceButton(i);
      EXPECT_GE(std::min(b.size.width, b.size.height), 48.0f);
      for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(b.intersectsRect(sdk.choiceButton(j)));
      EXPECT_FALSE(b.intersectsRect(sdk.closeButton()));
    }
    seen.insert(q.choices);
    rightPlaces.insert(rightChoice(sdk));
    tap(mid(sdk.closeButton()));
  }
  EXPECT_GT(seen.size(), 6u) << "the question changes";
  EXPECT_EQ(rightPlaces.size(), 4u) << "the right answer is not always in the same place";
}

TEST_F(DemoAdSdkTest, GateLeavesTheGamesRandomSequenceAlone) {
  auto draws = [] {
    std::vector<int> v;
    for (int k = 0; k < 8; ++k) v.push_back(eng::randomInt(0, 1000));
    return v;
  };
  eng::seedRandom(7);
  std::vector<int> alone = draws();
  eng::seedRandom(7);
  for (int k = 0; k < 3; ++k) {
    Velmora::showMoreApps();
    tap(mid(sdk.closeButton()));
  }
  EXPECT_EQ(draws(), alone);
}

TEST_F(DemoAdSdkTest, RightAnswerOpensTheMoreGamesList) {
  Velmora::showMoreApps();
  ASSERT_EQ(sdk.page(), Page::Gate);
  tap({sdk.closeButton().minX() - 200, 20});  // off every button: nothing happens
  EXPECT_EQ(sdk.page(), Page::Gate);
  frames(10);  // no hold or timer opens it
  EXPECT_EQ(sdk.page(), Page::Gate);
  EXPECT_TRUE(tap(mid(sdk.choiceButton(rightChoice(sdk)))));
  EXPECT_EQ(sdk.page(), Page::MoreGames);

  // The list is made up and opens nothing: touches on it change nothing but the close button.
  for (float y = 100; y < 1024; y += 100) EXPECT_TRUE(tap({384, y}));
  EXPECT_EQ(sdk.page(), Page::MoreGames);
  tap(mid(sdk.closeButton()));
  EXPECT_FALSE(sdk.pageOpen());
}

TEST_F(DemoAdSdkTest, WrongAnswerClosesTheGateAndTheNextGateAsksAgain) {
  for (int wrong = 0; wrong < 3; ++wrong) {
    Velmora::showMoreApps();
    ASSERT_EQ(sdk.page(), Page::Gate);
    int right = rightChoice(sdk);
    int choice = (right + 1 + wrong) % 4;  // each of the three wrong places once
    EXPECT_TRUE(tap(mid(sdk.choiceButton(choice))));
    EXPECT_FALSE(sdk.pageOpen()) << "a wrong answer closes the gate";
    EXPECT_FALSE(tap(mid(sdk.choiceButton(right)))) << "the game has its touches back";
  }
}

TEST_F(DemoAdSdkTest, DismissedGateOpensNothingAndTakesItsFingerToTheEnd) {
  Velmora::showMoreApps();
  ASSERT_EQ(sdk.page(), Page::Gate);
  eng::Vec2 close = mid(sdk.closeButton());
  EXPECT_TRUE(sdk.handleTouch(Phase::Began, 3, close));
  EXPECT_FALSE(sdk.pageOpen());
  EXPECT_TRUE(sdk.handleTouch(Phase::Moved, 3, {close.x - 50, close.y}));  // still the SDK's
  EXPECT_TRUE(sdk.handleTouch(Phase::Ended, 3, close));
  EXPECT_FALSE(tap(mid(sdk.choiceButton(0))));
  EXPECT_FALSE(sdk.pageOpen());
}

TEST(DemoAdSdkSizes, CloseButtonAndChoicesAreAFingerWideOnAPhone) {
  plat::HeadlessHost host({390, 844});
  plat::DemoAdSdk sdk;
  sdk.install({390, 844});
  sdk.update(1);
  Velmora::showMoreApps();
  EXPECT_GE(sdk.closeButton().size.width, 48.0f);
  EXPECT_GE(sdk.closeButton().size.height, 48.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(sdk.choiceButton(i).size.height, 48.0f);
    EXPECT_LE(sdk.choiceButton(i).maxY(), 844.0f);
  }
}

TEST_F(DemoAdSdkTest, DrawsTheBannerAtTheTopAndTheIconWhereItWasLastPut) {
  eng::DrawList before;
  sdk.buildOverlay(before, {768, 1024});
  EXPECT_TRUE(before.quads().empty());

  frames(1);
  Velmora::showBannerAdsTop();
  Velmora::showIconAd(85, 97, 100, 100);  // left 35, top 877 from the top-left
  eng::DrawList list;
  sdk.buildOverlay(list, {768, 1024});
  auto spans = [&](float x0, float y0, float x1, float y1) {
    return std::any_of(list.quads().begin(), list.quads().end(), [&](const eng::Quad& q) {
      return !q.texture && q.v[0].x == x0 && q.v[0].y == y0 && q.v[3].x == x1 && q.v[3].y == y1;
    });
  };
  EXPECT_TRUE(spans(0, 1024 - 81, 768, 1024));  // the banner band, origin bottom left
  EXPECT_TRUE(spans(35, 47, 135, 147));         // the icon square
  EXPECT_TRUE(std::any_of(list.quads().begin(), list.quads().end(),
                          [](const eng::Quad& q) { return q.texture != nullptr; }));  // labels

  Velmora::hideIconAd();
  Velmora::hideBannerAds();
  eng::DrawList hidden;
  sdk.buildOverlay(hidden, {768, 1024});
  EXPECT_TRUE(hidden.quads().empty());
}

// The game divides the reported height by the screen height it read at launch; when the view
// changes later (rotation, a browser resize), the drawn banner keeps that share of the view.
TEST_F(DemoAdSdkTest, ReportsInLaunchPixelsAndDrawsOnTheViewOfNow) {
  frames(1);
  Velmora::showBannerAdsTop();
  Velmora::showIconAd(85, 97, 100, 100);  // left 35, top 877 on the 768 x 1024 view
  sdk.setScreen({1536, 2048});
  EXPECT_EQ(Velmora::getBannerHeight(), 81);
  EXPECT_EQ(sdk.bannerHeight(), 81);
  eng::DrawList list;
  sdk.buildOverlay(list, {1536, 2048});
  auto spans = [&](float x0, float y0, float x1, float y1) {
    return std::any_of(list.quads().begin(), list.quads().end(), [&](const eng::Quad& q) {
      return !q.texture && q.v[0].x == x0 && q.v[0].y == y0 && q.v[3].x == x1 && q.v[3].y == y1;
    });
  };
  EXPECT_TRUE(spans(0, 2048 - 162, 1536, 2048));  // 81 / 1024 of the view, as the squash
  EXPECT_TRUE(spans(70, 94, 270, 294));           // the icon where it was on the screen

  sdk.setDeviceScreen({1170, 1560});  // a host that learns the screen only at launch
  EXPECT_EQ(Velmora::getBannerHeight(), 124);
}

TEST(DemoAdSdkLifetime, AGoneSdkAnswersLikeAnEmptyOne) {
  plat::HeadlessHost host;
  {
    auto sdk = std::make_unique<plat::DemoAdSdk>();
    sdk->install({768, 1024});
    sdk->update(2);
    EXPECT_TRUE(Velmora::isIconADLoaded());
  }
  EXPECT_FALSE(Velmora::isIconADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 0);
  Velmora::showInterstitialAds();  // must not touch the destroyed SDK
}

TEST(LoadedAdStandIn, ReportsAnIconAdAndANinetyPixelBannerAtOnce) {
  plat::HeadlessHost host;
  plat::installLoadedAdStandIn();
  EXPECT_TRUE(Velmora::isIconADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 90);
  Velmora::showInterstitialAds();
  Velmora::showIconAd(85, 107, 100, 100);
  EXPECT_TRUE(host.calls().back().found);
}

}  // namespace
