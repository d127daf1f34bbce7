// The ad bridge: each operation calls one static method of the SDK's bridge class through the
// static-method facility, and the rewarded-ad callbacks. The icon ad scenes place is play/icon_ad.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

/// Told of rewarded-ad events; the bridge never deletes it.
class VelmoraRewardListener {
 public:
  /// A rewarded ad is ready to show.
  virtual void OnRewardADLoaded() = 0;
  /// A rewarded ad could not be loaded.
  virtual void OnRewardAdFailedToLoad() = 0;
  /// The player watched the rewarded ad to the end.
  virtual void OnUserEarnedReward() = 0;

 protected:
  ~VelmoraRewardListener() = default;
};

/// The current rewarded-ad listener (not owned); null when none is set.
extern VelmoraRewardListener* velmoraRewardListener;

/// The ad SDK's operations; static only, no state.
class Velmora {
 public:
  /// Where a rectangle banner goes; passed to the SDK as an int (the game uses 1).
  enum rectangleBannerPostion {
    rectangleBannerTop = 0,
    rectangleBannerCenter = 1,
    rectangleBannerBottom = 2
  };

  /// The SDK's bridge class path.
  static constexpr const char* kClass = "com/sdk/velmora/VelmoraLumex";

  /// True exactly when the SDK answers "YES" for its icon ad.
  static bool isIconADLoaded();
  /// Shows the SDK's overlay (interstitial-style) ad.
  static void ShowOverlayAD();
  /// True exactly when the SDK answers "YES" for its overlay ad.
  static bool isOverlayADLoaded();
  /// Opens the SDK's more-games page.
  static void showMoreApps();
  /// Shows a rewarded video; the result comes back through the listener.
  static void showRewardAds();
  /// Shows the banner along the top edge of the screen.
  static void showBannerAdsTop();
  /// Banner height in screen pixels (e.g. 90); 0 while no banner is known or on bad text.
  static int getBannerHeight();
  /// Shows the banner along the bottom edge of the screen.
  static void showBannerAdsBottom();
  /// Hides the banner.
  static void hideBannerAds();
  /// Shows a full-screen interstitial.
  static void showInterstitialAds();
  /// Shows the rectangle banner at `position` (the game uses 1, the centre).
  static void showRectangleBanner(rectangleBannerPostion position);
  /// Hides the rectangle banner.
  static void hideRectangleBanner();
  /// A box of `width` x `height` design points centred at (x, y), sent as a screen rectangle
  /// in pixels: left, top, width, height (e.g. 100 x 100 points).
  static void showIconAd(float x, float y, float width, float height);
  /// Takes the icon ad off the screen (an empty box at design point (0, 0)).
  static void hideIconAd();
  /// Makes `listener` the current one (the old one is neither told nor deleted).
  static void setVelmoraRewardListener(VelmoraRewardListener* listener);
  /// Clears the current listener.
  static void removeVelmoraRewardListener();
};

extern "C" {
/// Rewarded-ad callbacks the SDK calls (JNI-shaped; the arguments are unused).
void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardADLoaded(void* env, void* thiz);
void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardAdFailedToLoad(void* env, void* thiz);
void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnUserEarnedReward(void* env, void* thiz);
}
