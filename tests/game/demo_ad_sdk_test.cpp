// The demo ad SDK behind the bridge: loading after a second, pages that take the touches, the
// grown-ups' gate in front of the more-games list, and what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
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

TEST_F(DemoAdSdkTest, GateAsksFourDigitsInWordsNewEachTimeOnFingerSizedKeys) {
  std::set<std::vector<int>> seen;
  for (int k = 0; k < 12; ++k) {
    Velmora::showMoreApps();
    ASSERT_EQ(sdk.page(), Page::Gate);
    const auto& q = sdk.gateQuestion();
    ASSERT_EQ(q.digits.size(), 4u);
    for (int d : q.digits) {
      EXPECT_GE(d, 1);
      EXPECT_LE(d, 9);
    }
    seen.insert(q.digits);
    tap(mid(sdk.closeButton()));
  }
  EXPECT_GT(seen.size(), 9u) << "a new question each time";
  for (int d = 1; d <= 9; ++d) {
    eng::Rect b = sdk.keyButton(d);
    EXPECT_GE(std::min(b.size.width, b.size.height), 48.0f);
    EXPECT_LE(b.maxY(), 1024.0f);
    for (int e = d + 1; e <= 9; ++e) EXPECT_FALSE(b.intersectsRect(sdk.keyButton(e)));
    EXPECT_FALSE(b.intersectsRect(sdk.closeButton()));
  }
}

TEST(DemoAdSdkGate, AsksWhatNoOneCanForeseeUnlessSeeded) {
  plat::HeadlessHost host;
  auto questions = [](std::optional<std::uint32_t> seed) {
    plat::DemoAdSdk sdk;
    sdk.install({768, 1024});
    if (seed) sdk.setGateSeed(*seed);
    sdk.update(1);
    std::vector<int> all;
    for (int k = 0; k < 5; ++k) {
      Velmora::showMoreApps();
      for (int d : sdk.gateQuestion().digits) all.push_back(d);
      sdk.handleTouch(Phase::Began, 0, {sdk.closeButton().midX(), sdk.closeButton().midY()});
      sdk.handleTouch(Phase::Ended, 0, {0, 0});
    }
    return all;
  };
  EXPECT_NE(questions({}), questions({})) << "each run asks its own";
  EXPECT_EQ(questions(5), questions(5)) << "a replay run repeats";
}

TEST_F(DemoAdSdkTest, TheRightDigitsInOrderOpenTheMoreGamesList) {
  Velmora::showMoreApps();
  ASSERT_EQ(sdk.page(), Page::Gate);
  tap({sdk.closeButton().minX() - 200, 20});  // off every key: nothing happens
  frames(10);                                 // no hold or timer opens it
  EXPECT_EQ(sdk.page(), Page::Gate);
  const std::vector<int> digits = sdk.gateQuestion().digits;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(sdk.page(), Page::Gate);
    EXPECT_TRUE(tap(mid(sdk.keyButton(digits[i]))));
    EXPECT_EQ(sdk.gateQuestion().entered.size(), i + 1 < digits.size() ? i + 1 : digits.size());
  }
  EXPECT_EQ(sdk.page(), Page::MoreGames);

  // The list is made up and opens nothing: touches on it change nothing but the close button.
  for (float y = 100; y < 1024; y += 100) EXPECT_TRUE(tap({384, y}));
  EXPECT_EQ(sdk.page(), Page::MoreGames);
  tap(mid(sdk.closeButton()));
  EXPECT_FALSE(sdk.pageOpen());
}

TEST_F(DemoAdSdkTest, AWrongDigitShutsTheGateForHalfAMinute) {
  // A wrong digit at each place: the gate closes when the last one is in.
  for (std::size_t wrongAt = 0; wrongAt < 4; ++wrongAt) {
    Velmora::showMoreApps();
    ASSERT_EQ(sdk.page(), Page::Gate) << "open again once the wait is over";
    const std::vector<int> digits = sdk.gateQuestion().digits;
    for (std::size_t i = 0; i < digits.size(); ++i)
      tap(mid(sdk.keyButton(i == wrongAt ? digits[i] % 9 + 1 : digits[i])));
    EXPECT_FALSE(sdk.pageOpen()) << "a wrong answer closes the gate";
    EXPECT_FALSE(tap(mid(sdk.keyButton(digits[0])))) << "the game has its touches back";
    EXPECT_DOUBLE_EQ(sdk.gateShutFor(), plat::DemoAdSdk::kGateShutSeconds);
    frames(29.9);
    Velmora::showMoreApps();
    EXPECT_FALSE(sdk.pageOpen()) << "still shut";
    frames(0.2);
  }
}

// A child tapping anywhere, five times a second for a minute, reopening the gate with the game's
// more button whenever it closes: how often does that reach the list?
TEST(DemoAdSdkGate, RandomTappingForAMinuteGetsThroughLessThanOnceInAHundredTries) {
  plat::HeadlessHost host;
  const eng::Size screen{768, 1024};
  constexpr int kTries = 2000, kTapsPerSecond = 5;
  int through = 0, answers = 0;
  std::mt19937 tapper(12345);
  std::uniform_real_distribution<float> x(0, screen.width), y(0, screen.height);
  for (int run = 0; run < kTries; ++run) {
    plat::DemoAdSdk sdk;
    sdk.install(screen);
    sdk.setGateSeed(static_cast<std::uint32_t>(run));
    sdk.update(1);
    for (int t = 0; t < 60 * kTapsPerSecond && sdk.page() != Page::MoreGames; ++t) {
      if (!sdk.pageOpen()) Velmora::showMoreApps();
      const bool gate = sdk.page() == Page::Gate;
      const eng::Vec2 at{x(tapper), y(tapper)};
      sdk.handleTouch(Phase::Began, 0, at);
      sdk.handleTouch(Phase::Ended, 0, at);
      if (gate && !sdk.pageOpen()) ++answers;  // a wrong answer (or the close button)
      sdk.update(1.0 / kTapsPerSecond);
    }
    if (sdk.page() == Page::MoreGames) ++through;
  }
  std::printf("random tapping: %d of %d one-minute tries got through (%.2f %%), %d gates closed\n",
              through, kTries, 100.0 * through / kTries, answers);
  EXPECT_LT(through * 100, kTries);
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

TEST_F(DemoAdSdkTest, DismissedGateOpensNothingAndTakesItsFingerToTheEnd) {
  Velmora::showMoreApps();
  ASSERT_EQ(sdk.page(), Page::Gate);
  eng::Vec2 close = mid(sdk.closeButton());
  EXPECT_TRUE(sdk.handleTouch(Phase::Began, 3, close));
  EXPECT_FALSE(sdk.pageOpen());
  EXPECT_TRUE(sdk.handleTouch(Phase::Moved, 3, {close.x - 50, close.y}));  // still the SDK's
  EXPECT_TRUE(sdk.handleTouch(Phase::Ended, 3, close));
  EXPECT_FALSE(tap(mid(sdk.keyButton(1))));
  EXPECT_FALSE(sdk.pageOpen());
}

TEST(DemoAdSdkSizes, CloseButtonAndKeysAreAFingerWideOnAPhone) {
  plat::HeadlessHost host({390, 520});
  plat::DemoAdSdk sdk;
  sdk.install({390, 520});  // the 3:4 game on a 390 px wide phone
  sdk.update(1);
  Velmora::showMoreApps();
  EXPECT_GE(sdk.closeButton().size.width, 48.0f);
  EXPECT_GE(sdk.closeButton().size.height, 48.0f);
  for (int d = 1; d <= 9; ++d) {
    EXPECT_GE(sdk.keyButton(d).size.height, 48.0f);
    EXPECT_LE(sdk.keyButton(d).maxY(), 520.0f);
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
