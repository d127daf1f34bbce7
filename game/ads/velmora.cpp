/*
 * Passes the game's ad requests to static methods of the SDK's bridge class and takes its reward
 * events back. Requests go through call, which may bring back text; a missing or unexpected answer
 * becomes false or 0. Reward events arrive through the extern "C" functions, which forward them to
 * the listener held in one global pointer, so a listener must be removed before it is destroyed.
 */
#include "game/ads/velmora.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/bridge/backend.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

VelmoraRewardListener* velmoraRewardListener = nullptr;

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kString = "()Ljava/lang/String;";

std::optional<std::string> call(const char* name, const char* signature,
                                const std::vector<int>& args = {}) {
  return eng::bridge::callStatic(Velmora::kClass, name, signature, args);
}

// A call without an answer counts as no, and the comparison is exact, so "yes" is a no as well.
bool isYes(const std::optional<std::string>& text) {
  return text && *text == "YES";
}

// Truncates towards zero; values an int cannot hold saturate (NaN gives 0).
int toInt(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kMax = 2147483520.0f;  // largest float below 2^31
  // The limits are tested before the cast because converting a float outside int's range is
  // undefined behaviour.
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// A banner the SDK reports taller than a quarter of the screen is taken as that quarter, with
// a warning when the height it reports changes: at the full height the squashed scene is gone.
int saneBannerHeight(int height) {
  constexpr float kMaxShare = 0.25f;
  // Remembers the last reported height between calls, whether or not it was too tall, so polling
  // with an unchanged height logs a single warning.
  static int last = 0;
  const bool changed = height != last;
  last = height;
  const eng::View* view = eng::SceneManager::instance().getView();
  const float screen = view ? view->getFrameSize().height : 0;
  // On a screen 1920 px high the cap is 480, so a report of 600 gives 480 and one of 90 stays 90.
  // Without a view the screen counts as 0 and the height passes through.
  const int most = static_cast<int>(screen * kMaxShare);
  if (screen <= 0 || height <= most) return height;
  if (changed) {
    eng::logWarning("the ad SDK reports a banner " + std::to_string(height) +
                    " px high on a screen of " + std::to_string(static_cast<int>(screen)) +
                    " px: it is taken as " + std::to_string(most));
  }
  return most;
}

}  // namespace

bool Velmora::isIconADLoaded() {
  return isYes(call("isIconLoaded", kString));
}

void Velmora::ShowOverlayAD() {
  call("ShowAlertAD", kVoid);
}

bool Velmora::isOverlayADLoaded() {
  return isYes(call("isAlertLoaded", kString));
}

void Velmora::showMoreApps() {
  call("moreApps", kVoid);
}

void Velmora::showRewardAds() {
  call("RewardVideoAD", kVoid);
}

void Velmora::showBannerAdsTop() {
  call("bannerAdTop", kVoid);
}

int Velmora::getBannerHeight() {
  auto text = call("bannerHeight", kString);
  if (!text) return 0;
  // Read as a stream reads an int: leading spaces, a sign, the digits; nothing when it does not
  // fit.
  const char* begin = text->c_str();
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old ERANGE has to be cleared first.
  errno = 0;
  const long long height = std::strtoll(begin, &end, 10);
  // Text after the digits is not looked at, so "90px" reads as 90. end == begin means no number
  // was found, and ERANGE one too large even for long long.
  if (end == begin || errno == ERANGE || height < std::numeric_limits<int>::min() ||
      height > std::numeric_limits<int>::max())
    return 0;
  return saneBannerHeight(static_cast<int>(height));
}

void Velmora::showBannerAdsBottom() {
  call("bannerAdBottom", kVoid);
}

void Velmora::hideBannerAds() {
  call("hideBanner", kVoid);
}

void Velmora::showInterstitialAds() {
  call("interstitialAd", kVoid);
}

void Velmora::showRectangleBanner(rectangleBannerPostion position) {
  call("showRectangleBanner", "(I)V", {static_cast<int>(position)});
}

void Velmora::hideRectangleBanner() {
  call("rectangleBannerHide", kVoid);
}

void Velmora::showIconAd(float x, float y, float width, float height) {
  // x and y are the centre, while Rect takes a corner: a 100 x 100 box at (83, 787) starts at (33,
  // 737).
  eng::Rect box(x - width / 2, y - height / 2, width, height);
  eng::Rect px;
  if (auto* view = eng::SceneManager::instance().getView()) {
    px = view->convertRectToScreen(box);
  } else {
    // No screen yet: the design space is the screen.
    auto bare = eng::View::create("", {768, 1024});
    bare->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    px = bare->convertRectToScreen(box);
  }
  call("showIconAd", "(IIII)V",
       {toInt(px.origin.x), toInt(px.origin.y), toInt(px.size.width), toInt(px.size.height)});
}

void Velmora::hideIconAd() {
  showIconAd(0, 0, 0, 0);
}

void Velmora::setVelmoraRewardListener(VelmoraRewardListener* listener) {
  velmoraRewardListener = listener;
}

void Velmora::removeVelmoraRewardListener() {
  velmoraRewardListener = nullptr;
}

extern "C" {

void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardADLoaded(void*, void*) {
  if (velmoraRewardListener) velmoraRewardListener->OnRewardADLoaded();
}

void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnRewardAdFailedToLoad(void*, void*) {
  if (velmoraRewardListener) velmoraRewardListener->OnRewardAdFailedToLoad();
}

void Java_com_sdk_velmora_VelmoraRewardedAdmob_VelmoraOnUserEarnedReward(void*, void*) {
  if (velmoraRewardListener) velmoraRewardListener->OnUserEarnedReward();
}

}  // extern "C"
