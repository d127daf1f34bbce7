// The ad bridge through JNI to our Java SDK class: every operation reaches VelmoraLumex by its
// name and signature with its arguments, and the answers come back.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "platform/headless/headless_host.h"
#include "tests/java/jni/jvm.h"

namespace {

constexpr const char* kSdk = "com/sdk/velmora/VelmoraLumex";

void load(int screenHeight) {
  JNIEnv* e = jvmtest::env();
  jclass type = e->FindClass(kSdk);
  ASSERT_NE(type, nullptr);
  e->CallStaticVoidMethod(type, e->GetStaticMethodID(type, "load", "(I)V"), screenHeight);
  EXPECT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(type);
}

TEST(VelmoraOverJni, EveryOperationReachesTheSdkWithItsArguments) {
  ASSERT_NE(jvmtest::vm(), nullptr);
  plat::HeadlessHost host({1080, 1920});
  eng::SceneManager::instance().getView()->setDesignResolutionSize(768, 1024,
                                                                   eng::ResolutionPolicy::ExactFit);
  jvmtest::callVoid(kSdk, "reset");
  load(1920);

  EXPECT_TRUE(Velmora::isIconADLoaded());
  EXPECT_TRUE(Velmora::isOverlayADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 153);
  Velmora::ShowOverlayAD();
  Velmora::showMoreApps();
  Velmora::showRewardAds();
  Velmora::showBannerAdsTop();
  Velmora::showBannerAdsBottom();
  Velmora::hideBannerAds();
  Velmora::showInterstitialAds();
  Velmora::showRectangleBanner(Velmora::rectangleBannerCenter);
  Velmora::hideRectangleBanner();
  Velmora::showIconAd(83, 787, 100, 100);
  Velmora::hideIconAd();
  EXPECT_EQ(jvmtest::callText(kSdk, "calls", "()Ljava/util/List;"),
            "[isIconLoaded, isAlertLoaded, bannerHeight, ShowAlertAD, moreApps, RewardVideoAD, "
            "bannerAdTop, bannerAdBottom, hideBanner, interstitialAd, showRectangleBanner(1), "
            "rectangleBannerHide, showIconAd(46,350,140,187), showIconAd(0,1920,0,0)]");
  // Every call was found, as the host's log records it.
  ASSERT_EQ(host.calls().size(), 14u);
  for (const plat::BridgeCall& c : host.calls()) EXPECT_TRUE(c.found) << c.name;

  jvmtest::callVoid(kSdk, "reset");  // nothing loaded: NO and 0
  EXPECT_FALSE(Velmora::isIconADLoaded());
  EXPECT_EQ(Velmora::getBannerHeight(), 0);
  EXPECT_EQ(jvmtest::printed().find("WARNING"), std::string::npos) << jvmtest::printed();
}

}  // namespace
