/*
 * Builds the popup that covers a paused level and answers its buttons. create() runs init(), which
 * sets open_check, replaces the other ads with the rectangle one and adds the full-window button,
 * the message and the three answer buttons. Yes and No both clear open_check, resume the scene
 * manager and the sound, and bring the top banner back. Yes then asks for the level selection,
 * while No keeps the popup node and only moves its parts away.
 */
#include "game/screens/exit_popup.h"

#include <new>

#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"
#include "game/play/icon_ad.h"
#include "game/screens/level_screen.h"

namespace {
// Where a dismissed popup's elements wait, out of sight and out of reach of touches.
constexpr eng::Vec2 kAway{10000, 10000};
// The popup's offset below its design points, in pixels (not scaled).
constexpr double kDrop = 90;

// Multiplies in double and narrows to float once at the end: 382.999146 with a factor of 0.5 gives
// about 191.5.
float scaled(double design, float factor) {
  return static_cast<float>(design * factor);
}

// Takes `at` as the final position, so callers apply the layout factors first. The button's own
// scale is left alone, unlike the message's.
eng::Button* makeButton(const char* picture, const char* name, eng::Vec2 at) {
  auto* button = eng::Button::create(picture, picture);
  button->setName(name);
  button->setPosition(at);
  return button;
}

constexpr auto kPopupBanner = static_cast<Velmora::rectangleBannerPostion>(1);
}  // namespace

// If the popup cannot be made, the scene is still returned, just without it.
eng::Scene* Exit_PopUp_Ad_View::scene() {
  auto* s = eng::Scene::create();
  if (auto* popup = create()) s->addChild(popup);
  return s;
}

// A popup whose init() fails has not reached the release pool yet, so it is deleted directly here.
// After success the pool holds it, and the caller must add it to a parent to keep it alive.
Exit_PopUp_Ad_View* Exit_PopUp_Ad_View::create() {
  auto* popup = new (std::nothrow) Exit_PopUp_Ad_View();
  if (!popup) return nullptr;
  if (!popup->init()) {
    delete popup;
    return nullptr;
  }
  return eng::autoreleased(popup);
}

// Acts on the dispatcher shared by the whole game, not on this popup's listeners alone.
void Exit_PopUp_Ad_View::TouchOn() {
  eng::SceneManager::instance().dispatcher().setEnabled(true);
}
void Exit_PopUp_Ad_View::TouchOff() {
  eng::SceneManager::instance().dispatcher().setEnabled(false);
}

bool Exit_PopUp_Ad_View::init() {
  auto& manager = eng::SceneManager::instance();
  auto keys = eng::KeyboardListener::create();  // key input on, no key handled
  manager.dispatcher().addListenerWithSceneGraphPriority(keys, this);

  LayoutFactors f = layoutFactors();
  layoutScaleX = messageScaleX = f.x;
  layoutScaleY = messageScaleY = f.y;
  layoutScale = f.uniform;

  open_check = 1;
  Velmora::hideIconAd();
  Velmora::hideBannerAds();
  Velmora::showRectangleBanner(kPopupBanner);

  // The window size in pixels at the design resolution (the layout the popup's pictures and
  // pixel offsets were made for).
  eng::Size window = manager.getWinSize();
  using T = eng::Button::TouchEventType;
  // Added before the message and the answer buttons, so that those come later in the child order
  // and lie over it.
  background = makeButton("exit_popup_tranperent_bg.png", "background",
                          {window.width / 2, window.height / 2});
  background->addTouchEventListener([this](eng::Button* b, T t) { touchEvent(b, t); });
  addChild(background);

  message = eng::Sprite::create("all-changes-will-be-lost..png");
  message->setName("message");
  // Only the design height is scaled, then the fixed drop is taken off: with a factor of 1, y is
  // 323 - 90 = 233; with 0.5 it is 161.5 - 90 = 71.5.
  message->setPosition(scaled(382.999146, layoutScaleX),
                       static_cast<float>(323.000122 * layoutScaleY - kDrop));
  message->setScale(messageScaleX, messageScaleY);
  addChild(message);

  // One height for all three buttons keeps them in a row; with a factor of 1 it is 170 - 90 = 80.
  float buttonY = static_cast<float>(170.000183 * layoutScaleY - kDrop);
  yesButton = makeButton("exit_popup_yes_button.png", "yesButton",
                         {scaled(131.999313, layoutScaleX), buttonY});
  yesButton->addTouchEventListener([this](eng::Button* b, T t) { Yes_touchEvent(b, t); });
  addChild(yesButton);
  noButton = makeButton("exit_popup_no_button.png", "noButton",
                        {scaled(635.999023, layoutScaleX), buttonY});
  noButton->addTouchEventListener([this](eng::Button* b, T t) { No_touchEvent(b, t); });
  addChild(noButton);
  moreButton =
      makeButton("exit_moregames.png", "moreButton", {scaled(386.999176, layoutScaleX), buttonY});
  moreButton->addTouchEventListener([this](eng::Button* b, T t) { More_touchEvent(b, t); });
  addChild(moreButton);

  auto touches = eng::TouchListenerOneByOne::create();
  // Returning true claims the touch for this listener; the empty handlers then do nothing with its
  // later phases.
  touches->onTouchBegan = [](eng::Touch*) { return true; };
  touches->onTouchMoved = [](eng::Touch*) {};
  touches->onTouchEnded = [](eng::Touch*) {};
  manager.dispatcher().addListenerWithSceneGraphPriority(touches, this);
  return true;
}

// Reacts to the Began phase only, so one press runs the handler once and its later phases are
// ignored.
void Exit_PopUp_Ad_View::Yes_touchEvent(eng::Button*, eng::Button::TouchEventType type) {
  if (type != eng::Button::TouchEventType::Began) return;
  auto& audio = eng::AudioEngine::instance();
  auto& manager = eng::SceneManager::instance();
  open_check = 0;
  // Effects are stopped before the resume below, so that sounds paused with the level do not start
  // again on the way out.
  audio.stopAllEffects();
  manager.resume();
  Velmora::showBannerAdsTop();
  Velmora::hideRectangleBanner();
  audio.resumeAllEffects();
  audio.resumeBackgroundMusic();
  manager.replaceSceneWhenReady(LevelScreen::sceneGroups(), &LevelScreen::createScene);
}

// The same level goes on, so paused effects are resumed without being stopped first, and no scene
// change is asked for.
void Exit_PopUp_Ad_View::No_touchEvent(eng::Button*, eng::Button::TouchEventType type) {
  if (type != eng::Button::TouchEventType::Began) return;
  auto& audio = eng::AudioEngine::instance();
  open_check = 0;
  audio.resumeAllEffects();
  audio.resumeBackgroundMusic();
  eng::SceneManager::instance().resume();
  Velmora::showBannerAdsTop();
  Velmora::hideRectangleBanner();

  // The icon ad goes back where the paused scene put it, lowered like the squashed layer.
  int banner = Velmora::isIconADLoaded() ? Velmora::getBannerHeight() : 0;
  // The height counts as 0 when no icon ad is loaded, so this one test covers both cases: a height
  // of 20 hides the ad, 21 shows it.
  if (banner > 20) {
    // The stored position is in design units, so the layout factors are handed over along with it.
    showIconAdBelowBanner(StoreiconadX, StoreiconadY, banner, layoutScaleX, layoutScaleY);
  } else {
    Velmora::hideIconAd();
  }

  // The casts give the list a single element type; buttons and a sprite could not share one
  // otherwise.
  for (eng::Node* n : {static_cast<eng::Node*>(background), static_cast<eng::Node*>(yesButton),
                       static_cast<eng::Node*>(noButton), static_cast<eng::Node*>(moreButton),
                       static_cast<eng::Node*>(message)})
    n->setPosition(kAway);
}

// Leaves open_check, the pause and the popup as they are, so the player still has to answer yes or
// no.
void Exit_PopUp_Ad_View::More_touchEvent(eng::Button*, eng::Button::TouchEventType type) {
  if (type != eng::Button::TouchEventType::Began) return;
  Velmora::showMoreApps();
}

void Exit_PopUp_Ad_View::touchEvent(eng::Button*, eng::Button::TouchEventType) {}
