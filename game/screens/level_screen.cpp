/*
 * Builds the level selection and turns touches into scene changes. init() fills a single `buttons`
 * array in which the slot number decides the action: slot i opens level i + 1, and home, more and
 * the icon ad follow the levels. onTouchBegan() compares the touch with the sprites' boxes. When a
 * needed picture is missing, init() fails and createScene() returns an empty scene.
 */
#include "game/screens/level_screen.h"

#include "engine/audio/audio_engine.h"
#include "engine/core/format.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/levels/levels.h"
#include "game/play/icon_ad.h"
#include "game/screens/main_screen.h"

namespace {

eng::EventDispatcher& dispatcher() {
  return eng::SceneManager::instance().dispatcher();
}

// Level buttons 1..kLevelCount (slots 0..kLevelCount - 1): their places on the screen.
constexpr eng::Vec2 kLevelPoints[kLevelCount] = {{150, 760}, {390, 760}, {630, 760}, {150, 475},
                                                 {390, 475}, {630, 475}, {390, 190}};
// Design coordinates like the level points; place() multiplies them by the layout factors.
constexpr eng::Vec2 kHomePoint{141, 244};
constexpr eng::Vec2 kMorePoint{141, 100};
constexpr eng::Vec2 kAdPoint{680, 110};

void playButtonSound() {
  eng::AudioEngine::instance().playEffect("play_btn.mp3", false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

eng::SceneGroups LevelScreen::sceneGroups() {
  return shellGroups();
}

eng::Scene* LevelScreen::createScene() {
  eng::Scene* scene = eng::Scene::create();
  // The layer belongs to this function until autoreleased() takes it, so a failed init() has to be
  // followed by a plain delete.
  auto* layer = new LevelScreen();
  if (!layer->init()) {
    delete layer;
    return scene;
  }
  scene->addChild(eng::autoreleased(layer));
  return scene;
}

void LevelScreen::TouchOn() {
  dispatcher().setEnabled(true);
}
void LevelScreen::TouchOff() {
  dispatcher().setEnabled(false);
}

bool LevelScreen::init() {
  GameApp::startBannerRefresh(this);

  auto keys = eng::KeyboardListener::create();
  keys->onKeyReleased = [](eng::KeyCode) {};  // the back key is ignored here
  dispatcher().addListenerWithSceneGraphPriority(keys, this);

  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;

  // Gives back null, with nothing added, when the picture cannot be made. place() does not test
  // for null, so each result must be checked before it is placed.
  auto make = [this](const std::string& picture, const std::string& name) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return s;
    s->setName(name);
    s->setScale(layoutScaleX, layoutScaleY);
    addChild(s, 0);
    return s;
  };
  auto place = [this](eng::Sprite* s, eng::Vec2 design) {
    s->setPosition(design.x * layoutScaleX, design.y * layoutScaleY);
  };

  background = make("Levelbg.png", "background");
  // The level slots come first, so with seven levels home is slot 7 and more is slot 8.
  buttons[kHome] = make("UI_home.png", eng::format("buttons[%d]", kHome));
  buttons[kMore] = make("UI_more.png", eng::format("buttons[%d]", kMore));
  if (!background || !buttons[kHome] || !buttons[kMore]) return false;
  place(background, {384, 512});
  place(buttons[kHome], kHomePoint);
  place(buttons[kMore], kMorePoint);
  for (int i = 0; i < kLevelCount; ++i) {
    // File names count from 1 and slots from 0: slot 0 shows Level1.png and is named "buttons[0]".
    buttons[i] = make(eng::format("Level%d.png", i + 1), eng::format("buttons[%d]", i));
    if (!buttons[i]) return false;
  }
  for (int i = 0; i < kLevelCount; ++i) place(buttons[i], kLevelPoints[i]);

  // This slot may stay null without failing init(), so the touch code must not use it unchecked.
  buttons[kIconAd] = placeIconAd(this, kAdPoint.x, kAdPoint.y);

  auto touches = eng::TouchListenerAllAtOnce::create();
  // Only the first touch of a set counts. It is converted to the layer's space because the
  // children's bounding boxes are given in that space.
  touches->onTouchesBegan = [this](const eng::Touches& set) {
    if (!set.empty()) onTouchBegan(convertToNodeSpace(set.front()->getLocation()));
  };
  dispatcher().addListenerWithSceneGraphPriority(touches, this);

  scheduleUpdate();
  return true;
}

// Uses the home, more and level sprites without null tests; init() adds the listener that leads
// here only after all of them exist.
void LevelScreen::onTouchBegan(eng::Vec2 p) {
  auto& sm = eng::SceneManager::instance();
  if (buttons[kHome]->getBoundingBox().containsPoint(p)) {
    playButtonSound();
    sm.replaceSceneWhenReady(MainScreen::sceneGroups(), &MainScreen::createScene);
  }
  if (buttons[kMore]->getBoundingBox().containsPoint(p)) Velmora::showMoreApps();
  for (int i = 0; i < kLevelCount; ++i) {
    if (!buttons[i]->getBoundingBox().containsPoint(p)) continue;
    playButtonSound();
    Velmora::showInterstitialAds();
    // Turns the slot back into a level number, so slot 0 opens level 1 and slot 6 opens level 7.
    openLevel(i + 1);
  }
}
