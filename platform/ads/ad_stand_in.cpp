#include "platform/ads/ad_stand_in.h"

#include <cmath>
#include <limits>

#include "engine/bridge/registry.h"
#include "engine/scene/scene_manager.h"

namespace plat {

AdStandIn::AdStandIn() : device_(std::make_shared<eng::Size>()) {}
AdStandIn::~AdStandIn() = default;

void AdStandIn::useDemo(eng::Size screenPx) {
  useNone();
  demo_ = std::make_unique<DemoAdSdk>();
  demo_->install(screenPx);
  if (gateSeed_) demo_->setGateSeed(*gateSeed_);
}

void AdStandIn::setGateSeed(std::uint32_t seed) {
  gateSeed_ = seed;
  if (demo_) demo_->setGateSeed(seed);
}

void AdStandIn::useLoaded() {
  useNone();
  // 90 px of a 1024 px high screen, in the pixels the game read its screen in at launch: it
  // squashes its levels by the banner's share of that height, then the same on every screen.
  std::weak_ptr<eng::Size> device = device_;
  installLoadedAdStandIn([device] {
    auto d = device.lock();
    return d ? static_cast<int>(std::lround(90.0 * d->height / 1024)) : 0;
  });
}

void AdStandIn::useNone() {
  // One stand-in at a time: what an earlier call registered goes.
  eng::bridge::Registry::instance().clear();
  demo_.reset();
}

void AdStandIn::setDeviceScreen(eng::Size px) {
  *device_ = px;
  if (demo_) demo_->setDeviceScreen(px);
}

void AdStandIn::update(double dt) {
  if (!demo_) return;
  if (auto* view = eng::SceneManager::instance().getView()) demo_->setScreen(view->getFrameSize());
  demo_->update(dt);
}

bool AdStandIn::handleTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) {
  return demo_ && demo_->handleTouch(phase, id, px);
}

void AdStandIn::buildOverlay(eng::DrawList& list, eng::Size px) {
  if (demo_) demo_->buildOverlay(list, px);
}

double AdStandIn::secondsUntilChange() const {
  return demo_ ? demo_->secondsUntilChange() : std::numeric_limits<double>::infinity();
}

}  // namespace plat
