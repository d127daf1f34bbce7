/*
 * Builds the button and bar sprites in init, answers touches on the buttons and passes sounds to
 * the audio engine. One listener turns the first touch into panel coordinates for onTouchBegan,
 * where the first button hit takes it. Where menu and next lead comes from the scene flow, so the
 * panel names no scene itself. The sound calls do nothing while soundPlay is off; soundId and
 * soundBusy are the state that the looping, timed and stopping calls share.
 */
#include "game/play/setting_penal.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/app/scene_flow.h"

namespace {
// The bar's frame waits here, above the top edge, while no tool is at work.
constexpr eng::Vec2 kBarAway{384, 1200};

// Shrinks to 0.9 and back in 1 s. While it runs, onTouchBegan finds an action on the menu or more
// button and does not press it again.
eng::ActionPtr pressAnimation() {
  using namespace eng::act;
  return sequence({scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.0f)});
}

eng::AudioEngine& audio() {
  return eng::AudioEngine::instance();
}
}  // namespace

setting_penal* setting_penal::create() {
  auto* panel = new (std::nothrow) setting_penal();
  if (!panel) return nullptr;
  if (!panel->init()) {
    delete panel;
    return nullptr;
  }
  return eng::autoreleased(panel);
}

// Stops at the first picture that cannot be made and returns false; create then deletes the
// half-built panel.
bool setting_penal::init() {
  sceneSize = eng::SceneManager::instance().getWinSize();
  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;

  menuButton = eng::Sprite::create("UI_menu.png");
  if (!menuButton) return false;
  menuButton->setName("menuButton");
  eng::Size s = menuButton->getContentSize();
  // Half the picture's size in from each edge fits it into the corner: at scale 1, a 100 x 80
  // picture sits at (50, 984).
  menuButton->setPosition(s.width / 2, 1024 - s.height / 2);
  menuButton->setScale(layoutScaleX, layoutScaleY);
  addChild(menuButton, 0);

  moreButton = eng::Sprite::create("UI_more.png");
  if (!moreButton) return false;
  moreButton->setName("moreButton");
  s = moreButton->getContentSize();
  moreButton->setPosition(768 - s.width / 2, 1024 - s.height / 2);
  moreButton->setScale(layoutScaleX, layoutScaleY);
  addChild(moreButton, 0);

  nextButton = eng::Sprite::create("UI_next.png");
  if (!nextButton) return false;
  nextButton->setName("nextButton");
  nextButton->setPosition(706 * layoutScaleX, 825 * layoutScaleY);
  nextButton->setScale(0, 0);
  addChild(nextButton, 0);

  progressBack = eng::Sprite::create("progressBar_back.png");
  if (!progressBack) return false;
  progressBack->setName("progressBack");
  progressBack->setPosition(kBarAway.x * layoutScaleX, kBarAway.y * layoutScaleY);
  progressBack->setScale(layoutScaleX, layoutScaleY);
  addChild(progressBack, 0);

  progressFront = eng::ProgressTimer::create(eng::Sprite::create("progressBar_front.png"));
  if (!progressFront) return false;
  progressFront->setName("progressFront");
  // The fill is a child of the frame, so it is centred in the frame's own size and travels along
  // when Moveprogressbar moves the frame.
  s = progressBack->getContentSize();
  progressFront->setPosition(s.width / 2, s.height / 2);
  progressFront->setScale(layoutScale);
  // Only the width follows the percentage, and midpoint x 0 pins the left edge, so the fill grows
  // to the right.
  progressFront->setBarChangeRate({1, 0});
  progressFront->setMidpoint({0, 1});
  progressFront->setPercentage(100);
  progressBack->addChild(progressFront, 0);

  // The audio engine outlives the panel, so effects still playing from before are cut here.
  if (soundPlay) {
    audio().stopAllEffects();
    soundBusy = false;
  }

  auto listener = eng::TouchListenerAllAtOnce::create();
  listener->onTouchesBegan = [this](const eng::Touches& touches) {
    if (!touches.empty()) onTouchBegan(convertToNodeSpace(touches.front()->getLocation()));
  };
  eng::SceneManager::instance().dispatcher().addListenerWithSceneGraphPriority(listener, this);
  return true;
}

void setting_penal::onTouchBegan(eng::Vec2 p) {
  auto& manager = eng::SceneManager::instance();
  if (menuButton->getBoundingBox().containsPoint(p) &&
      menuButton->getNumberOfRunningActions() == 0) {
    PlaySound("put.mp3");
    menuButton->runAction(pressAnimation());
    // Without a popup to resume from, nothing pauses.
    if (open_check == 0 && sceneFlow().pausePopup) {
      audio().pauseAllEffects();
      audio().pauseBackgroundMusic();
      manager.pause();
      if (auto* popup = sceneFlow().pausePopup()) addChild(popup, 100);
    }
    return;
  }
  if (moreButton->getBoundingBox().containsPoint(p) &&
      moreButton->getNumberOfRunningActions() == 0) {
    PlaySound("put.mp3");
    moreButton->runAction(pressAnimation());
    Velmora::showMoreApps();
    return;
  }
  // The next button pulses for ever once shown, so its actions are not looked at. Before it
  // is shown its box has no area (scale 0) and takes no touch.
  eng::Rect next = nextButton->getBoundingBox();
  if (next.size.width > 0 && next.size.height > 0 && next.containsPoint(p)) {
    PlaySound("put.mp3");
    nextButton->runAction(pressAnimation());
    const SceneFlow& flow = sceneFlow();
    if (flow.afterLevel) manager.replaceSceneWhenReady(flow.afterLevelGroups, flow.afterLevel);
  }
}

void setting_penal::setprogressbar(float percent) {
  progressFront->setPercentage(percent);
}

void setting_penal::Moveprogressbar(eng::Vec2 position, float delay) {
  using namespace eng::act;
  // Drops a slide still waiting or under way; otherwise two moves would both be setting the
  // position.
  progressBack->stopAllActions();
  progressBack->runAction(sequence({eng::act::delay(delay), moveTo(0.5f, position)}));
}

void setting_penal::ShowNextButton() {
  using namespace eng::act;
  // The first half second grows the button from scale 0 to 0.9; later rounds swing between 1.0 and
  // 0.9.
  nextButton->runAction(repeatForever(sequence({scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.0f)})));
}

// The id is not kept, so stopSound cannot reach this sound; stopAllSound can.
void setting_penal::PlaySound(const std::string& name) {
  if (!soundPlay) return;
  audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void setting_penal::PlaySound(const std::string& name, bool loop) {
  if (!soundPlay) return;
  // Only one id is kept: a later looping or timed sound replaces it, and stopSound then stops that
  // one.
  soundId = audio().playEffect(name, loop, 1.0f, 0.0f, 1.0f);
}

// Calls made while a timed sound is busy are dropped, so a drag may call this on every move: with
// 1.5 s, calls 0.1 s and 1.4 s after the first start nothing.
void setting_penal::PlaySound(const std::string& name, float seconds) {
  if (!soundPlay || soundBusy) return;
  soundBusy = true;
  soundId = audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
  scheduleOnce([this](float) { stopSound(); }, "stopSound", seconds);
}

void setting_penal::stopSound() {
  if (!soundPlay) return;
  audio().stopEffect(soundId);
  soundBusy = false;
}

void setting_penal::stopAllSound() {
  if (!soundPlay) return;
  audio().stopAllEffects();
  soundBusy = false;
}

void setting_penal::ToolPickSound() {
  PlaySound(std::string("tools_picked.mp3"));
}

void setting_penal::ToolDropSound() {
  PlaySound(std::string("general_tools_back_to_place.mp3"));
}

void setting_penal::popupOpenClose(bool open) {
  PlaySound(std::string(open ? "pop_up_open.mp3" : "pop_up_close.mp3"));
}
