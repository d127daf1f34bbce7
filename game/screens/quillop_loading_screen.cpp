/*
 * Runs the splash as a timed chain that starts in init(). The logo words and the bar's backing
 * move in, and the end of the first word's flip calls progressbar_fill_start(), which schedules
 * progress_done(). Each tick advances the bar and the counter until the last one stops the timer
 * and sends in the two buttons. From there onTouchBegan() leads to the title screen or the ad
 * SDK's page. The nodes that the ticks and touches use are all created in init(), so neither
 * checks them for null.
 */
#include "game/screens/quillop_loading_screen.h"

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/format.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/screens/main_screen.h"

namespace {

namespace act = eng::act;

eng::EventDispatcher& dispatcher() {
  return eng::SceneManager::instance().dispatcher();
}

// The key links schedule() to unschedule(): both must use the same one, or the ticks would not
// stop.
constexpr const char* kFillTimer = "progress_done";
// Resting points of the buttons in design units; progress_done() multiplies them by the layout
// factors, as at() does for the starting points in init().
constexpr eng::Vec2 kPlayShown{367, 118.200226f};
constexpr eng::Vec2 kMoreShown{641.619812f, 118.600197f};

void playButtonSound() {
  eng::AudioEngine::instance().playEffect("button_sound.mp3", false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

eng::Scene* QuillopLoadingScreen::createScene() {
  eng::Scene* scene = eng::Scene::create();
  auto* layer = new QuillopLoadingScreen();
  if (!layer->init()) {
    delete layer;
    return scene;
  }
  scene->addChild(eng::autoreleased(layer));
  return scene;
}

void QuillopLoadingScreen::TouchOn() {
  dispatcher().setEnabled(true);
}
void QuillopLoadingScreen::TouchOff() {
  dispatcher().setEnabled(false);
}

bool QuillopLoadingScreen::init() {
  LayoutFactors f = layoutFactors();
  // Set before anything is placed, since the at, make and flip helpers below read these fields.
  layoutScaleX = logoScaleX = f.x;
  layoutScaleY = logoScaleY = f.y;
  layoutScale = f.uniform;

  GameApp::startBannerRefresh(this);

  auto at = [this](float x, float y) { return eng::Vec2{x * layoutScaleX, y * layoutScaleY}; };
  auto make = [this](const char* picture, const char* name, eng::Vec2 pos, float scale) {
    eng::Sprite* s = eng::Sprite::create(picture);
    // A picture that fails to load is returned as null and not added; the callers check the
    // pointers before using them.
    if (!s) return s;
    s->setName(name);
    s->setPosition(pos);
    s->setScale(scale);
    addChild(s, 0);
    return s;
  };
  // The horizontal flip the logo words run beside their entrance.
  auto flip = [this](eng::ActionPtr last) {
    // The first scaleTo takes the word from the uniform layoutScale to the separate x and y
    // factors, the second narrows it to zero width and the third opens it again. With the delay
    // this takes 1 + 3 * 0.5 = 2.5 s.
    std::vector<eng::ActionPtr> steps = {act::delay(1), act::scaleTo(0.5f, logoScaleX, logoScaleY),
                                         act::scaleTo(0.5f, 0, logoScaleY),
                                         act::scaleTo(0.5f, logoScaleX, logoScaleY)};
    // A null action adds no step, so the flip simply ends.
    if (last) steps.push_back(std::move(last));
    return act::sequence(std::move(steps));
  };

  background = make("Loadingbg.png", "background", at(384, 512), layoutScale);
  logoWord1 = make("Quillop.png", "logoWord1", at(-230, 603), layoutScale);
  logoWord2 = make("Fun.png", "logoWord2", at(1530, 603), layoutScale);
  logoWord3 = make("Games.png", "logoWord3", at(-371, 470), layoutScale);
  if (!background || !logoWord1 || !logoWord2 || !logoWord3) return false;
  logoWord1->runAction(act::easeBackOut(act::moveTo(0.5f, at(230, 603))));
  // Runs in parallel with the move above: one action changes the position, the other the scale.
  // Only this word carries the callback, so the fill is started once, about 2.5 s after init().
  logoWord1->runAction(flip(act::call([this] { progressbar_fill_start(); })));
  // The delays stagger the arrivals: the first word lands after 0.5 s, this one after 1 s and the
  // third after 1.5 s.
  logoWord2->runAction(
      act::sequence({act::delay(0.5f), act::easeBackOut(act::moveTo(0.5f, at(530, 603)))}));
  logoWord2->runAction(flip(nullptr));
  logoWord3->runAction(
      act::sequence({act::delay(1), act::easeBackOut(act::moveTo(0.5f, at(371, 470)))}));
  logoWord3->runAction(flip(nullptr));

  float winWidth = eng::SceneManager::instance().getWinSize().width;
  // Starts centred half a window left of the screen edge, e.g. at x = -384 for a window 768 wide.
  barBack =
      make("progress_bar_down.png", "barBack", {-winWidth / 2, 346 * layoutScaleY}, layoutScale);
  if (!barBack) return false;
  barBack->runAction(act::easeBackInOut(act::moveTo(0.5f, at(384, 346))));

  eng::Sprite* fillPicture = eng::Sprite::create("progress_bar_up.png");
  if (!fillPicture) return false;
  fill = eng::ProgressTimer::create(fillPicture);
  if (!fill) return false;
  fill->setName("fill");
  // The midpoint on the left edge and a change rate of 1 in x and 0 in y make the bar grow from
  // left to right at full height.
  fill->setMidpoint({0, 0.5f});
  fill->setBarChangeRate({1, 0});
  fill->setPercentage(0);
  fill->setPosition(at(384, 346));
  fill->setScale(layoutScale);
  addChild(fill, 0);

  percentLabel = eng::Label::createWithTTF("0", "arial.ttf", 40, {}, eng::TextHAlign::Center,
                                           eng::TextVAlign::Top);
  if (!percentLabel) return false;
  percentLabel->setName("percentLabel");
  percentLabel->setTextColor({255, 255, 255});
  percentLabel->setPosition(at(397.394379f, 265));
  // Keeps the label unseen until the first tick of progress_done() gives it layoutScale.
  percentLabel->setScale(0);
  addChild(percentLabel, 0);

  playButton = make("loadingPlay.png", "playButton", at(367, -200), layoutScale);
  moreButton = make("loadingMoreGames.png", "moreButton", at(1000, 118), 1.2f * layoutScale);
  if (!playButton || !moreButton) return false;

  auto keys = eng::KeyboardListener::create();
  // The key code is not looked at, so releasing any key ends the game.
  keys->onKeyReleased = [](eng::KeyCode) { eng::SceneManager::instance().end(); };
  dispatcher().addListenerWithSceneGraphPriority(keys, this);

  auto touches = eng::TouchListenerOneByOne::create();
  touches->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
  touches->onTouchMoved = [](eng::Touch*) {};
  touches->onTouchEnded = [](eng::Touch*) {};
  dispatcher().addListenerWithSceneGraphPriority(touches, this);
  return true;
}

void QuillopLoadingScreen::progressbar_fill_start() {
  schedule([this](float dt) { progress_done(dt); }, kFillTimer, 0.1f);
}

// Progress counts ticks, not elapsed time, so dt is unused. Ticks 1 to 50 raise both the bar and
// the counter from 0 to 100; tick 51 finds counter at 100, above 99, and takes the final branch.
// That is about 5.1 s after the start.
void QuillopLoadingScreen::progress_done(float) {
  if (fill->getPercentage() < 100) fill->setPercentage(fill->getPercentage() + 2);
  if (counter > 99) {
    // Without this the branch would run again on each later tick and keep restarting the slides.
    unschedule(kFillTimer);
    percentLabel->runAction(act::scaleTo(0.5f, 0));
    percentLabel->setVisible(false);
    eng::Vec2 play{kPlayShown.x * layoutScaleX, kPlayShown.y * layoutScaleY};
    eng::Vec2 more{kMoreShown.x * layoutScaleX, kMoreShown.y * layoutScaleY};
    playButton->runAction(act::easeBackOut(act::moveTo(1, play)));
    moreButton->runAction(act::easeBackOut(act::moveTo(1, more)));
    return;
  }
  percentLabel->setScale(layoutScale);
  counter += 2;
  percentLabel->setString(eng::format("%d", counter));
}

bool QuillopLoadingScreen::onTouchBegan(eng::Touch* touch) {
  auto& sm = eng::SceneManager::instance();
  // The touch location is in view coordinates; it goes through GL coordinates into this layer's
  // space, where the buttons' boxes lie. Those boxes are read at the moment of the touch, so a
  // button can already be hit while it slides in.
  eng::Vec2 p = convertToNodeSpace(sm.convertToGL(touch->getLocationInView()));
  if (playButton->getBoundingBox().containsPoint(p)) {
    playButtonSound();
    sm.replaceSceneWhenReady(MainScreen::sceneGroups(), &MainScreen::createScene);
    Velmora::ShowOverlayAD();
  }
  if (moreButton->getBoundingBox().containsPoint(p)) {
    playButtonSound();
    Velmora::showMoreApps();
  }
  // Claims the touch even when neither button was hit.
  return true;
}
