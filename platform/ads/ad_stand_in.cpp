#include "platform/ads/ad_stand_in.h"

#include <cmath>
#include <limits>

#include "engine/bridge/registry.h"
#include "engine/scene/scene_manager.h"

namespace plat {

namespace {
/// The loaded stand-in's banner: 90 px of a 1024 px high screen, in the pixels the game read its
/// screen in at launch. It squashes its levels by the banner's share of that height, then the
/// same on every screen.
int loadedBannerHeight(const eng::Size& device) {
  return static_cast<int>(std::lround(90.0 * device.height / 1024));
}
}  // namespace

AdStandIn::AdStandIn()
    : device_(std::make_shared<eng::Size>()), loaded_(std::make_shared<Loaded>()) {}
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
  loaded_->installed = true;
  std::weak_ptr<eng::Size> device = device_;
  std::weak_ptr<Loaded> loaded = loaded_;
  installLoadedAdStandIn(
      [device] {
        auto d = device.lock();
        return d ? loadedBannerHeight(*d) : 0;
      },
      [loaded](bool shown) {
        if (auto l = loaded.lock()) l->bannerShown = shown;
      });
}

void AdStandIn::useNone() {
  // One stand-in at a time: what an earlier call registered goes.
  eng::bridge::Registry::instance().clear();
  demo_.reset();
  *loaded_ = {};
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
  // The loaded stand-in's banner where the game makes room for it, at its share of the view.
  if (loaded_->installed && loaded_->bannerShown && device_->height > 0)
    drawDemoBanner(list, px,
                   static_cast<float>(loadedBannerHeight(*device_)) * px.height / device_->height,
                   texts_);
}

double AdStandIn::secondsUntilChange() const {
  return demo_ ? demo_->secondsUntilChange() : std::numeric_limits<double>::infinity();
}

}  // namespace plat
