#include "game/app/game_app.h"

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/app/scene_flow.h"

std::unique_ptr<GameApp> gameApp;

namespace {
constexpr const char* kMusic = "bgsound.mp3";
constexpr float kMusicVolume = 0.1f;
constexpr float kEffectsVolume = 1.2f;
}  // namespace

void GameApp::initGLContextAttrs() {
  eng::GLContextAttrs attrs;
  attrs.red = 8;
  attrs.green = 8;
  attrs.blue = 8;
  attrs.alpha = 8;
  attrs.depth = 24;
  attrs.stencil = 8;
  attrs.samples = 0;
  eng::View::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
  if (!sceneFlow().first) return false;  // nothing to open on
  auto& sm = eng::SceneManager::instance();
  // Hosts normally make the view; a bare start gets a portrait one.
  if (!sm.getView()) sm.setView(eng::View::create("Tobrelle", {768, 1024}));
  sm.setDisplayStats(false);
  setAnimationInterval(1.0f / 60);

  ResolutionSize = sm.getWinSize();  // still the screen in pixels here
  Device_Resosultion_Height = ResolutionSize.height;
  sm.getView()->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);

  auto& audio = eng::AudioEngine::instance();
  audio.playBackgroundMusic(kMusic, true);
  audio.setBackgroundMusicVolume(kMusicVolume);

  eng::Scene* splash = sceneFlow().first();
  Velmora::showBannerAdsTop();
  sm.runWithScene(splash);
  return true;
}

void GameApp::applicationDidEnterBackground() {
  eng::SceneManager::instance().stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
  eng::SceneManager::instance().startAnimation();
}

void GameApp::GetBannerHeight(eng::Node* node) {
  auto& audio = eng::AudioEngine::instance();
  if (!audio.isBackgroundMusicPlaying()) {
    audio.playBackgroundMusic(kMusic, true);
    audio.setBackgroundMusicVolume(kMusicVolume);
    audio.setEffectsVolume(kEffectsVolume);
  }
  // A scale other than 1 means the squash is already in, so repeated calls don't shrink the layer
  // further. A banner height of 0 leaves the scale at 1, and the next call tries again.
  if (!node || node->getScaleY() != 1.0f) return;
  node->setAnchorPoint({0.5f, 0});
  int bannerHeight = Velmora::getBannerHeight();
  // Before launch has read the screen there is nothing to divide by: stay unsquashed.
  if (Device_Resosultion_Height <= 0) return;
  // A banner of 96 px on a screen 1920 px high gives 1 - 0.05 = 0.95.
  node->setScaleY(node->getScaleY() - static_cast<float>(bannerHeight) / Device_Resosultion_Height);
}

void GameApp::startBannerRefresh(eng::Node* layer) {
  // The first direct call is needed because the repeating action starts with a one-second wait.
  GetBannerHeight(layer);
  // An action of the layer: it pauses with the scene manager and dies with the scene.
  layer->runAction(eng::act::repeatForever(eng::act::sequence(
      {eng::act::delay(1), eng::act::call([layer] { GetBannerHeight(layer); })})));
}
