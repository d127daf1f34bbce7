// The ad bridge: method names and signatures, reading the SDK's answers, the icon-ad rectangle
// and placement, and the rewarded-ad entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/play/icon_ad.h"
#include "tests/game/shell_fixture.h"

namespace {

using shell::answer;

// Drives the Velmora wrappers against a host that records bridge calls, and compares the recorded
// names, signatures and arguments with what the SDK expects. A test registers the SDK's replies
// with answer(); a method without one is recorded as not found and gives the empty result. Icon
// positions go in as a centre in the 768 by 1024 design space and come out as a top-left rectangle
// in screen pixels, which the placeIconAd tests build on. The rewarded-ad test instead calls the
// Java entry points directly and watches the global listener pointer.
class AdsTest : public shell::ShellTest {};

// One row of the forwarding table: the wrapper to run and the single bridge call it must produce.
// An empty args means the method takes none.
struct Forward {
  std::function<void()> op;
  const char* method;
  const char* signature;
  std::vector<int> args;
};

// The icon row shows the conversion from centre to top left on a 768 by 1024 screen: 384 - 50 =
// 334 across and 1024 - 512 - 50 = 462 down. Hiding has no method of its own; it sends showIconAd
// a rectangle of zero size at the bottom edge.
TEST_F(AdsTest, EachOperationCallsItsMethodWithItsSignature) {
  const Forward table[] = {
      {[] { Velmora::isIconADLoaded(); }, "isIconLoaded", "()Ljava/lang/String;", {}},
      {[] { Velmora::ShowOverlayAD(); }, "ShowAlertAD", "()V", {}},
      {[] { Velmora::isOverlayADLoaded(); }, "isAlertLoaded", "()Ljava/lang/String;", {}},
      {[] { Velmora::showMoreApps(); }, "moreApps", "()V", {}},
      {[] { Velmora::showRewardAds(); }, "RewardVideoAD", "()V", {}},
      {[] { Velmora::showBannerAdsTop(); }, "bannerAdTop", "()V", {}},
      {[] { Velmora::getBannerHeight(); }, "bannerHeight", "()Ljava/lang/String;", {}},
      {[] { Velmora::showBannerAdsBottom(); }, "bannerAdBottom", "()V", {}},
      {[] { Velmora::hideBannerAds(); }, "hideBanner", "()V", {}},
      {[] { Velmora::showInterstitialAds(); }, "interstitialAd", "()V", {}},
      {[] { Velmora::showRectangleBanner(Velmora::rectangleBannerCenter); },
       "showRectangleBanner",
       "(I)V",
       {1}},
      {[] { Velmora::hideRectangleBanner(); }, "rectangleBannerHide", "()V", {}},
      {[] { Velmora::showIconAd(384, 512, 100, 100); },
       "showIconAd",
       "(IIII)V",
       {334, 462, 100, 100}},
      {[] { Velmora::hideIconAd(); }, "showIconAd", "(IIII)V", {0, 1024, 0, 0}},
  };
  for (const Forward& f : table) {
    // Earlier rows leave their calls in the record, so it is emptied before each operation;
    // otherwise front() would be the first row's call.
    host.clearCalls();
    f.op();
    ASSERT_EQ(host.calls().size(), 1u) << f.method;
    const plat::BridgeCall& c = host.calls().front();
    EXPECT_EQ(c.classPath, "com/sdk/velmora/VelmoraLumex") << f.method;
    EXPECT_EQ(c.name, f.method);
    EXPECT_EQ(c.signature, f.signature) << f.method;
    EXPECT_EQ(c.args, f.args) << f.method;
    EXPECT_FALSE(c.found) << f.method;  // nothing registered: the call is skipped
  }
  // With nothing registered the answers are the empty ones.
  EXPECT_FALSE(Velmora::isIconADLoaded());
  EXPECT_FALSE(Velmora::isOverlayADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 0);
}

// The answer is compared whole and with case, so a stray space or lower-case letters count as not
// loaded.
TEST_F(AdsTest, OnlyTheExactTextYesMeansLoaded) {
  const std::pair<const char*, bool> cases[] = {{"YES", true},   {"yes", false}, {"YES ", false},
                                                {" YES", false}, {"", false},    {"NO", false}};
  for (auto [text, loaded] : cases) {
    answer("isIconLoaded", text);
    answer("isAlertLoaded", text);
    EXPECT_EQ(Velmora::isIconADLoaded(), loaded) << '"' << text << '"';
    EXPECT_EQ(Velmora::isOverlayADLoaded(), loaded) << '"' << text << '"';
  }
}

// Leading white space and a sign are accepted and reading stops at the first character that is not
// a digit, so "12.9" gives 12. Text with no leading number gives 0, and so does a number too large
// for an int. A negative height comes through unchanged.
TEST_F(AdsTest, BannerHeightIsReadLikeAStreamReadsAnInt) {
  const std::pair<const char*, int> cases[] = {
      {"50", 50}, {" 50px", 50}, {"\n 90", 90}, {"+7", 7},    {"-5", -5},
      {"abc", 0}, {"", 0},       {"px50", 0},   {"12.9", 12}, {"99999999999", 0}};
  for (auto [text, height] : cases) {
    answer("bannerHeight", text);
    EXPECT_EQ(Velmora::getBannerHeight(), height) << '"' << text << '"';
  }
}

class AdsOnTallPhone : public shell::ShellTest {
 protected:
  AdsOnTallPhone() : ShellTest({1080, 1920}) {}
};

// A quarter of 1920 is 480, so 480 passes as it is and 481 is the first height to be cut. There is
// no lower limit: -5 is returned as -5.
TEST_F(AdsOnTallPhone, ABannerTallerThanAQuarterOfTheScreenIsTakenAsAQuarterWithAWarning) {
  const std::pair<const char*, int> cases[] = {{"153", 153},  {"480", 480},   {"481", 480},
                                               {"1920", 480}, {"99999", 480}, {"-5", -5}};
  for (auto [text, height] : cases) {
    answer("bannerHeight", text);
    log.clear();
    EXPECT_EQ(Velmora::getBannerHeight(), height) << text;
    // The second read must give the same height without a second warning. The next clamped text
    // warns again although it also yields 480, so the warning goes by the height reported, not by
    // the result.
    EXPECT_EQ(Velmora::getBannerHeight(), height) << text;
    const bool clamped = height != std::atoi(text);
    ASSERT_EQ(log.size(), clamped ? 1u : 0u) << text << ": one warning per height";
    if (clamped) {
      EXPECT_NE(log[0].find(std::string(text) + " px high"), std::string::npos) << log[0];
    }
  }
}

// The scale is 1080 / 768 = 1.40625 across and 1920 / 1024 = 1.875 down. Left is (83 - 50) *
// 1.40625 = 46.4, top is (1024 - 787 - 50) * 1.875 = 350.6, and the size is 140.6 by 187.5; the
// fractions are dropped.
TEST_F(AdsOnTallPhone, IconRectangleIsInScreenPixelsFromTheTopLeft) {
  Velmora::showIconAd(83, 787, 100, 100);
  EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({46, 350, 140, 187}));
  Velmora::hideIconAd();
  EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({0, 1920, 0, 0}));
}

TEST_F(AdsTest, IconRectangleTruncatesTowardsZero) {
  // Left of the screen: -0.5 truncates to 0 and -1.5 to -1, not down to -1 and -2.
  Velmora::showIconAd(49.5f, 512, 100, 100);
  EXPECT_EQ(lastArgs("showIconAd")[0], 0);
  Velmora::showIconAd(48.5f, 512, 100, 100);
  EXPECT_EQ(lastArgs("showIconAd")[0], -1);
}

// --- placeIconAd ---

struct PlaceCase {
  // Null here or in banner leaves that SDK method unregistered, which differs from registering an
  // answer such as "NO".
  const char* loaded;
  const char* banner;
  bool shown;
};

class PlaceIconAd : public shell::ShellTest, public ::testing::WithParamInterface<PlaceCase> {};

// Both conditions must hold, and the cases sit on the edge of the second: a banner of 20 is
// refused and 21 accepted. The two globals take the requested position either way.
TEST_P(PlaceIconAd, ShowsTheFrameOnlyWithAnIconAndABannerOf21OrMore) {
  const PlaceCase& c = GetParam();
  if (c.loaded) answer("isIconLoaded", c.loaded);
  if (c.banner) answer("bannerHeight", c.banner);
  auto* l = eng::Layer::create();

  eng::Sprite* frame = placeIconAd(l, 85, 107);

  EXPECT_EQ(StoreiconadX, 85);
  EXPECT_EQ(StoreiconadY, 107);
  // A refusal still makes a bridge call: the native icon is hidden, so one shown earlier can't
  // stay on screen without its frame.
  if (!c.shown) {
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(l->getChildren().empty());
    EXPECT_EQ(host.callNames().back(), "showIconAd");
    EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({0, 1024, 0, 0}));  // hidden
    return;
  }
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getParent(), l);
  EXPECT_EQ(frame->getName(), "iconAd");
  EXPECT_EQ(frame->pictureName(), "Ad_Icon.png");
  EXPECT_EQ(frame->getLocalZOrder(), 20);
  // The frame sits 10 below the requested height, 107 - 10 = 97, while the native icon is placed
  // from the requested 107.
  EXPECT_EQ(frame->getPosition(), eng::Vec2(85, 97));
  // The whole call list is compared, so one more or one fewer read of the banner height fails
  // here.
  EXPECT_EQ(host.callNames(), std::vector<std::string>(
                                  {"isIconLoaded", "bannerHeight", "bannerHeight", "showIconAd"}));
  // Lowered like the squashed layer: y = 107 - 21 * 107 / 1024 = 104.81, top = 1024 - 154.81.
  EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({35, 869, 100, 100}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceIconAd,
                         ::testing::Values(PlaceCase{nullptr, nullptr, false},
                                           PlaceCase{"NO", "90", false},
                                           PlaceCase{"YES", "20", false},
                                           PlaceCase{"YES", "-5", false},
                                           PlaceCase{"YES", "21", true}));

// The layer is put in a running scene so that advancing the host moves the frame's actions.
TEST_F(AdsTest, IconFramePulsesAndTheNativeIconDropsWithTheBanner) {
  answer("isIconLoaded", "YES");
  answer("bannerHeight", "90");
  auto* scene = eng::Scene::create();
  auto* l = eng::Layer::create();
  scene->addChild(l);
  eng::SceneManager::instance().runWithScene(scene);

  eng::Sprite* frame = placeIconAd(l, 680, 110);
  ASSERT_NE(frame, nullptr);
  // 90 * 110 = 9900 over 1024: y = 100.33, top = 1024 - 150.33.
  EXPECT_EQ(lastArgs("showIconAd"), std::vector<int>({630, 873, 100, 100}));
  // One pulse lasts a second: up to 1.1 in the first half and back to 1.0 in the second. The
  // action still running afterwards shows that the pulse repeats.
  host.advance(0.5);
  EXPECT_NEAR(frame->getScaleX(), 1.1f, 0.01f);
  host.advance(0.5);
  EXPECT_NEAR(frame->getScaleX(), 1.0f, 0.01f);
  EXPECT_EQ(frame->getNumberOfRunningActions(), 1);
}

// --- rewarded-ad entry points ---

struct CountingListener : VelmoraRewardListener {
  int loaded = 0, failed = 0, earned = 0;
  void OnRewardADLoaded() override { ++loaded; }
  void OnRewardAdFailedToLoad() override { ++failed; }
  void OnUserEarnedReward() override { ++earned; }
};

// The listener is a global pointer that outlives a test, so it is cleared first. The call that
// follows must then return quietly with nobody to tell.
TEST(RewardEntryPoints, ReachTheCurrentListenerOnly) {
  Velmora::removeVelmoraRewardListener();
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardADLoaded(nullptr, nullptr);  // none

  CountingListener a, b;
  Velmora::setVelmoraRewardListener(&a);
  EXPECT_EQ(velmoraRewardListener, &a);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardADLoaded(nullptr, nullptr);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardAdFailedToLoad(nullptr, nullptr);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnUserEarnedReward(nullptr, nullptr);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnUserEarnedReward(nullptr, nullptr);
  EXPECT_EQ(a.loaded, 1);
  EXPECT_EQ(a.failed, 1);
  EXPECT_EQ(a.earned, 2);

  // Setting a listener replaces the previous one rather than adding to it, so a stays at 1 while b
  // is told.
  Velmora::setVelmoraRewardListener(&b);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardADLoaded(nullptr, nullptr);
  EXPECT_EQ(a.loaded, 1);
  EXPECT_EQ(b.loaded, 1);

  // Both listeners are locals, so the global must be cleared before they go out of scope or it
  // would dangle.
  Velmora::removeVelmoraRewardListener();
  EXPECT_EQ(velmoraRewardListener, nullptr);
  Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnUserEarnedReward(nullptr, nullptr);
  EXPECT_EQ(b.earned, 0);
}

}  // namespace
