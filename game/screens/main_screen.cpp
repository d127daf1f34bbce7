/*
 * Builds the title screen and turns touches into its two exits. The init() method reads the layout
 * factors first, because the picture positions and scales depend on them, then places the pictures
 * from a table and registers the listeners. A touch is converted to the layer's own coordinates
 * and passed to onTouchBegan(), which either requests the level selection or calls the ad SDK.
 */
#include "game/screens/main_screen.h"

#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"
#include "game/play/icon_ad.h"
#include "game/screens/level_screen.h"

namespace {

eng::EventDispatcher& dispatcher() {
  return eng::SceneManager::instance().dispatcher();
}

// The pointer to member lets one loop in init() both create a picture and store it in its field,
// so a new picture needs a field and a row here.
struct Item {
  eng::Sprite* MainScreen::*member;
  const char* name;
  const char* picture;
  eng::Vec2 design;
};

// Drawn in this order, later rows on top.
constexpr Item kItems[] = {
    {&MainScreen::background, "background", "Main_bg.png", {384, 512}},
    {&MainScreen::shadow, "shadow", "shadow.png", {162, 167}},
    {&MainScreen::playButton, "playButton", "UI_play.png", {168, 354}},
    {&MainScreen::moreButton, "moreButton", "UI_more.png", {683, 806}},
    {&MainScreen::title, "title", "title.png", {311, 815}},
};

constexpr eng::Vec2 kAdPoint{85, 107};

}  // namespace

eng::SceneGroups MainScreen::sceneGroups() {
  return shellGroups();
}

eng::Scene* MainScreen::createScene() {
  eng::Scene* scene = eng::Scene::create();
  auto* layer = new MainScreen();
  if (!layer->init()) {
    // Until autoreleased() takes the layer below, this function is its sole owner, hence the plain
    // delete.
    delete layer;
    return scene;
  }
  scene->addChild(eng::autoreleased(layer));
  return scene;
}

void MainScreen::TouchOn() {
  dispatcher().setEnabled(true);
}
void MainScreen::TouchOff() {
  dispatcher().setEnabled(false);
}

bool MainScreen::init() {
  GameApp::startBannerRefresh(this);

  auto keys = eng::KeyboardListener::create();
  keys->onKeyReleased = [](eng::KeyCode) {};  // the back key is ignored here
  dispatcher().addListenerWithSceneGraphPriority(keys, this);

  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;

  // The touch listener is registered only after this loop has finished, so onTouchBegan() can use
  // playButton and moreButton without null checks.
  for (const Item& item : kItems) {
    eng::Sprite* s = eng::Sprite::create(item.picture);
    if (!s) return false;
    s->setName(item.name);
    s->setPosition(item.design.x * layoutScaleX, item.design.y * layoutScaleY);
    s->setScale(layoutScaleX, layoutScaleY);
    addChild(s, 0);
    this->*item.member = s;
  }

  iconAd = placeIconAd(this, kAdPoint.x, kAdPoint.y);

  auto touches = eng::TouchListenerAllAtOnce::create();
  touches->onTouchesBegan = [this](const eng::Touches& set) {
    // Just the first touch of the set counts; a second finger reported in the same event is
    // ignored.
    if (!set.empty()) onTouchBegan(convertToNodeSpace(set.front()->getLocation()));
  };
  auto convertOnly = [this](const eng::Touches& set) {
    if (!set.empty()) (void)convertToNodeSpace(set.front()->getLocation());
  };
  touches->onTouchesMoved = convertOnly;
  touches->onTouchesEnded = convertOnly;
  touches->onTouchesCancelled = convertOnly;
  dispatcher().addListenerWithSceneGraphPriority(touches, this);

  scheduleUpdate();
  return true;
}

void MainScreen::onTouchBegan(eng::Vec2 p) {
  if (playButton->getBoundingBox().containsPoint(p)) {
    eng::AudioEngine::instance().playEffect("play_btn.mp3", false, 1.0f, 0.0f, 1.0f);
    // The factory is passed uncalled, so no LevelScreen is built at this point.
    eng::SceneManager::instance().replaceSceneWhenReady(LevelScreen::sceneGroups(),
                                                        &LevelScreen::createScene);
  }
  if (moreButton->getBoundingBox().containsPoint(p)) Velmora::showMoreApps();
}
