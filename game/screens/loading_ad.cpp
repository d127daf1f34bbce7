/*
 * Runs the loading screen between levels on timers. init() swaps the banner for the rectangle ad,
 * builds the sprites and schedules progressbar_fill_start(), which shows the text and starts the
 * repeated progress_done(). That method fills the bar step by step, then restores the banner, asks
 * for an interstitial and opens the level after whichLevel. The bar measures time only and does
 * not follow the preloading that init() starts.
 */
#include "game/screens/loading_ad.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/assets/preloader.h"
#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"

namespace {
constexpr auto kLoadingBanner = static_cast<Velmora::rectangleBannerPostion>(1);
}  // namespace

eng::SceneGroups Loading_AD::sceneGroups() {
  return shellGroups();
}

// Both failure paths return the scene without the layer, and so without the timers that would lead
// on to a level.
eng::Scene* Loading_AD::createScene() {
  auto* scene = eng::Scene::create();
  auto* layer = new (std::nothrow) Loading_AD();
  if (!layer) return scene;
  if (!layer->init()) {
    delete layer;
    return scene;
  }
  scene->addChild(eng::autoreleased(layer));
  return scene;
}

void Loading_AD::TouchOn() {
  eng::SceneManager::instance().dispatcher().setEnabled(true);
}
void Loading_AD::TouchOff() {
  eng::SceneManager::instance().dispatcher().setEnabled(false);
}

bool Loading_AD::init() {
  using namespace eng::act;
  auto& manager = eng::SceneManager::instance();
  // Without a view the window size is used instead, so the two size fields are filled either way.
  eng::Size frame = manager.getView() ? manager.getView()->getFrameSize() : manager.getWinSize();
  windowWidth = frame.width;
  windowHeight = frame.height;
  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;
  // Turns design coordinates into scaled ones. It reads the layout factors through `this`, so they
  // must be set before the first call.
  auto at = [this](float x, float y) { return eng::Vec2{x * layoutScaleX, y * layoutScaleY}; };

  Velmora::showRectangleBanner(kLoadingBanner);
  Velmora::hideBannerAds();

  background = eng::Sprite::create("LoadingAD_bg.png");
  background->setName("background");
  background->setPosition(at(384, 512));
  background->setScale(layoutScale);
  addChild(background);

  progressBack = eng::Sprite::create("progressBar_back.png");
  progressBack->setName("progressBack");
  // Starts left of the screen, waits 1 s and slides for 0.5 s, so it rests at 1.5 s, before the
  // filling starts at 2 s.
  progressBack->setPosition(at(-384, 350));
  progressBack->setScale(layoutScale);
  addChild(progressBack);
  progressBack->runAction(
      sequence({delay(1.0f), easeElasticInOut(moveTo(0.5f, at(384, 350)), 0.3f)}));

  progressFront = eng::ProgressTimer::create(eng::Sprite::create("progressBar_front.png"));
  progressFront->setName("progressFront");
  progressFront->setPosition(at(384, 350));
  progressFront->setScale(layoutScale);
  progressFront->setMidpoint({0, 1});
  progressFront->setBarChangeRate({1, 0});
  // progress_done() counts up from this value, so it must start at 0 for the full filling time.
  progressFront->setPercentage(0);
  addChild(progressFront);

  loadingText = eng::Sprite::create("LoadingAD_text.png");
  loadingText->setName("loadingText");
  loadingText->setPosition(at(384, 300));
  loadingText->setScale(layoutScale);
  loadingText->setVisible(false);
  addChild(loadingText);

  moreButton = eng::Sprite::create("UI_more.png");
  moreButton->setName("moreButton");
  // Starts at x = 1200 and reaches 150 after 1 s of delay and 1 s of movement, just as the filling
  // begins.
  moreButton->setPosition(at(1200, 100));
  moreButton->setScale(layoutScale);
  addChild(moreButton);
  moreButton->runAction(sequence({delay(1.0f), easeBackInOut(moveTo(1.0f, at(150, 100)))}));

  scheduleOnce([this](float dt) { progressbar_fill_start(dt); }, "progressbar_fill_start", 2.0f);

  // This screen shows the icon ad without the banner test: the banner is hidden meanwhile.
  if (Velmora::isIconADLoaded()) {
    iconAd = eng::Sprite::create("Ad_Icon.png");
    iconAd->setName("iconAd");
    iconAd->setPosition(at(635, 98));
    iconAd->setScale(layoutScale);
    // The order of 100 keeps the frame above the other children, which are added without one.
    addChild(iconAd, 100);
    // scaleTo() sets an absolute scale, so layoutScale is part of both targets; without it the
    // pulse would lose the layout's size. One pulse from full size to 0.9 and back takes 1 s.
    iconAd->runAction(
        repeatForever(sequence({scaleTo(0.5f, 0.9f * layoutScale), scaleTo(0.5f, layoutScale)})));
    Velmora::showIconAd(635 * layoutScaleX, 108 * layoutScaleY, 100, 100);
    // Kept in design units, unlike the scaled position passed just above, because the exit popup
    // reads these globals and supplies the factors itself.
    StoreiconadX = 635;
    StoreiconadY = 108;
  } else {
    Velmora::hideIconAd();
  }

  auto touches = eng::TouchListenerOneByOne::create();
  touches->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
  touches->onTouchMoved = [](eng::Touch*) {};
  touches->onTouchEnded = [](eng::Touch*) {};
  manager.dispatcher().addListenerWithSceneGraphPriority(touches, this);
  // The next patient's pictures decode while the bar fills.
  if (whichLevel >= 1 && whichLevel < kLevelCount)
    eng::Preloader::instance().preloadGroup(levelGroups(whichLevel + 1).own);
  return true;
}

// The touch goes from view to GL to layer coordinates, the space of the button's box. The box
// follows the sliding button, so a tap counts where the button is at that moment.
bool Loading_AD::onTouchBegan(eng::Touch* touch) {
  eng::Vec2 gl = eng::SceneManager::instance().convertToGL(touch->getLocationInView());
  eng::Vec2 p = convertToNodeSpace(gl);
  if (moreButton->getBoundingBox().containsPoint(p)) {
    eng::AudioEngine::instance().playEffect("tapbutton.mp3", false, 1.0f, 0.0f, 1.0f);
    Velmora::showMoreApps();
  }
  return true;
}

void Loading_AD::progressbar_fill_start(float) {
  loadingText->setVisible(true);
  // The name is the key by which progress_done() later stops this timer, so both places must use
  // the same text.
  schedule([this](float dt) { progress_done(dt); }, "progress_done", 0.1f);
}

void Loading_AD::progress_done(float) {
  if (progressFront->getPercentage() < 100) {
    // From 0, 50 calls of 2 each reach 100. The call that sets 100 returns here, so the closing
    // steps run on the 51st call, about 5.1 s after the filling began.
    progressFront->setPercentage(progressFront->getPercentage() + 2);
    return;
  }
  loadingText->setVisible(false);
  // Stops the timer before moving on; otherwise each further tick would ask for another
  // interstitial and open the level again.
  unschedule("progress_done");
  Velmora::hideRectangleBanner();
  Velmora::showBannerAdsTop();
  Velmora::showInterstitialAds();
  // The next patient; after the last one (or with no level recorded) the screen stays.
  if (whichLevel >= 1) openLevel(whichLevel + 1, 0.5f);
}
