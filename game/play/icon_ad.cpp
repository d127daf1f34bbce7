#include "game/play/icon_ad.h"

#include "engine/actions/action.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"

void showIconAdBelowBanner(float X, float Y, int bannerHeight, float scaleX, float scaleY) {
  // The native icon drops by the same fraction as the banner squash lowers the layer; the
  // product is taken in whole pixels times whole points.
  float product =
      static_cast<float>(static_cast<long long>(bannerHeight) * static_cast<long long>(Y));
  float lowered = Device_Resosultion_Height > 0 ? product / Device_Resosultion_Height : 0;
  Velmora::showIconAd(X * scaleX, scaleY * (Y - lowered), 100, 100);
}

eng::Sprite* placeIconAd(eng::Node* scene, float X, float Y) {
  eng::Sprite* frame = nullptr;
  if (!Velmora::isIconADLoaded() || Velmora::getBannerHeight() < 21) {
    Velmora::hideIconAd();
  } else {
    LayoutFactors f = layoutFactors();
    frame = eng::Sprite::create("Ad_Icon.png");
    frame->setName("iconAd");
    frame->setPosition(X * f.x, (Y - 10) * f.y);
    frame->setScale(f.uniform);
    scene->addChild(frame, 20);
    frame->runAction(eng::act::repeatForever(eng::act::sequence(
        {eng::act::scaleTo(0.5f, 1.1f * f.uniform), eng::act::scaleTo(0.5f, f.uniform)})));

    showIconAdBelowBanner(X, Y, Velmora::getBannerHeight(), f.x, f.y);
  }
  StoreiconadX = X;
  StoreiconadY = Y;
  return frame;
}
