#include "tools/game_target.h"

#include <cmath>
#include <thread>

#include "engine/assets/asset_pack.h"
#include "engine/bridge/registry.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"
#include "game/play/treatment_level.h"
#include "game/screens/level_screen.h"
#include "game/screens/main_screen.h"
#include "platform/ads/demo_ad_sdk.h"
#if defined(HAVE_TC_HEADLESS_GL)
#include "platform/headless/egl_context.h"
#endif

#ifndef TC_PACK_DIR
#define TC_PACK_DIR "build/pack"
#endif

namespace replay {

GameTarget::GameTarget(eng::Size screen) : screen_(screen) {}
GameTarget::~GameTarget() = default;

void setUpAssetRoots(const std::string& extraRoot) {
  auto& pack = eng::AssetPack::instance();
  pack.clearRoots();
  pack.addRoot(TC_PACK_DIR);
  if (!extraRoot.empty()) pack.addRootFront(extraRoot);
}

void GameTarget::installAds(const std::string& mode) {
  adsMode_ = mode;
  // One stand-in at a time: a later `ads` line replaces what an earlier one registered.
  eng::bridge::Registry::instance().clear();
  demo_.reset();
  if (mode == "demo") {
    demo_ = std::make_unique<plat::DemoAdSdk>();
    demo_->install(screen_);
  } else if (mode == "loaded") {
    // 90 px of a 1024 px high screen, in the pixels the game read its screen in at launch: it
    // squashes its levels by the banner's share of that height, then the same on every screen.
    plat::installLoadedAdStandIn(
        [] { return static_cast<int>(std::lround(90.0 * Device_Resosultion_Height / 1024)); });
  }
}

void GameTarget::hostReady() {
  if (!adsMode_.empty()) installAds(adsMode_);
}

bool GameTarget::prepare() {
  if (prepared_) return eng::Application::getInstance() != nullptr;
  prepared_ = true;
  eng::applicationEntryHook(nullptr);
  auto* app = eng::Application::getInstance();
  if (!app) return false;
  app->initGLContextAttrs();
  return true;
}

bool GameTarget::start(const std::string& what, int level) {
  if (!prepare()) return false;
  auto* app = eng::Application::getInstance();
  // The game reads the view's pixels as the device screen at launch; the banner the ads report
  // must be in the same pixels, whatever size the host was first told.
  if (auto* view = eng::SceneManager::instance().getView()) {
    screen_ = view->getFrameSize();
    if (demo_) demo_->setDeviceScreen(screen_);
  }
  if (!app->applicationDidFinishLaunching()) return false;
  auto& sm = eng::SceneManager::instance();
  // A host that streams the assets makes these once their groups are in.
  if (what == "title") {
    sm.replaceSceneWhenReady(shellGroups(), &MainScreen::createScene);
  } else if (what == "levels") {
    sm.replaceSceneWhenReady(shellGroups(), &LevelScreen::createScene);
  } else if (what == "level") {
    if (!openLevel(level)) return false;
  }
  return true;
}

bool GameTarget::interceptTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) {
  return demo_ && demo_->handleTouch(phase, id, px);
}

void GameTarget::beforeTick(double dt) {
  frameStart_ = std::chrono::steady_clock::now();
#if defined(HAVE_TC_HEADLESS_GL)
  if (stats_) stats_->beginFrame();
#endif
  if (!demo_) return;
  if (auto* view = eng::SceneManager::instance().getView()) demo_->setScreen(view->getFrameSize());
  demo_->update(dt);
}

void GameTarget::recordStats(FrameStats* stats) {
  stats_ = stats;
#if defined(HAVE_TC_HEADLESS_GL)
  // Made now, so that starting GL does not count as the first frame's work.
  if (stats_ &&
      !plat::headlessRenderer(static_cast<int>(screen_.width), static_cast<int>(screen_.height)))
    stats_ = nullptr;
#endif
}

void GameTarget::afterTick() {
#if defined(HAVE_TC_HEADLESS_GL)
  if (!stats_) return;
  const int w = static_cast<int>(screen_.width), h = static_cast<int>(screen_.height);
  eng::Renderer* renderer = plat::headlessRenderer(w, h);
  if (!renderer) {
    stats_ = nullptr;
    return;
  }
  eng::OverlayFn overlay = [this](eng::DrawList& list, eng::Size px) {
    if (demo_) demo_->buildOverlay(list, px);
  };
  const bool drew = eng::drawFrameIfChanged(*renderer, gate_, eng::SceneManager::instance(), w, h,
                                            overlay, eng::kFrameUploadBudget);
  // The work is the main thread's; the GPU (a software rasteriser here) finishes outside it.
  const std::chrono::duration<double> work = std::chrono::steady_clock::now() - frameStart_;
  if (drew) renderer->finish();
  stats_->frame(*renderer, drew, work.count());
  // Frames come at the screen's pace, as in a window: pictures made off the frame take the
  // frames they would there.
  std::this_thread::sleep_until(frameStart_ + std::chrono::microseconds(16667));
#endif
}

std::optional<int> GameTarget::levelStep(eng::Node* layer) {
  if (auto* level = dynamic_cast<TreatmentLevel*>(layer)) return level->step;
  return std::nullopt;
}

bool GameTarget::screenshot(const std::string& path, std::string* error) {
#if defined(HAVE_TC_HEADLESS_GL)
  auto overlay = [this](eng::DrawList& list) {
    if (demo_) demo_->buildOverlay(list, screen_);
  };
  if (plat::saveScreenshot(path, static_cast<int>(screen_.width), static_cast<int>(screen_.height),
                           overlay))
    return true;
  if (error) *error = "could not write the screenshot " + path;
  return false;
#else
  return Target::screenshot(path, error);
#endif
}

void GameTarget::background() {
  if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void GameTarget::foreground() {
  if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace replay
