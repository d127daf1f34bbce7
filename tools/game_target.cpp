#include "tools/game_target.h"

#include "engine/assets/asset_pack.h"
#include "engine/bridge/registry.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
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
    plat::installLoadedAdStandIn();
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
  if (!app->applicationDidFinishLaunching()) return false;
  auto& sm = eng::SceneManager::instance();
  if (what == "title") {
    sm.replaceScene(MainScreen::createScene());
  } else if (what == "levels") {
    sm.replaceScene(LevelScreen::createScene());
  } else if (what == "level") {
    eng::Scene* s = createLevelScene(level);
    if (!s) return false;
    sm.replaceScene(s);
  }
  return true;
}

bool GameTarget::interceptTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) {
  return demo_ && demo_->handleTouch(phase, id, px);
}

void GameTarget::beforeTick(double dt) {
  if (demo_) demo_->update(dt);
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
