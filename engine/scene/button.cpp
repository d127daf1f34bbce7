/*
 * Shows one of two pictures and forwards touches to a callback through a listener made on entering
 * the tree. The began handler decides whether the button claims the touch; the ended and cancelled
 * handlers put the normal picture back before reporting.
 */
#include "engine/scene/button.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"

namespace eng {

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& /*disabled*/) {
  auto* b = autoreleased(new Button());
  b->setAnchorPoint({0.5f, 0.5f});
  b->normal_ = normal;
  b->pressed_ = pressed.empty() ? normal : pressed;
  b->setTexture(normal);
  return b;
}

bool Button::hit(Vec2 world) const {
  // Testing in node space lets the plain content rectangle serve for a scaled or rotated button
  // too.
  Vec2 p = convertToNodeSpace(world);
  Size s = getContentSize();
  return Rect{0, 0, s.width, s.height}.containsPoint(p);
}

void Button::onEnter() {
  Sprite::onEnter();
  // Leaving the tree (removeChild) drops the listener; every entry registers a fresh one.
  auto& dispatcher = SceneManager::instance().dispatcher();
  if (listener_) dispatcher.removeListener(listener_);
  auto l = TouchListenerOneByOne::create();
  listener_ = l;
  l->setSwallowTouches(true);
  // The handlers hold a bare `this`; Node removes a node's listeners in cleanup() and in its
  // destructor.
  l->onTouchBegan = [this](Touch* t) {
    if (!enabled_ || !isVisible() || !hit(t->getLocation())) return false;
    setTexture(pressed_);
    if (callback_) callback_(this, TouchEventType::Began);
    return true;
  };
  l->onTouchMoved = [this](Touch*) {
    if (callback_) callback_(this, TouchEventType::Moved);
  };
  // There is no hit test here, so Ended is reported wherever the finger lifts.
  l->onTouchEnded = [this](Touch*) {
    setTexture(normal_);
    if (callback_) callback_(this, TouchEventType::Ended);
  };
  l->onTouchCancelled = [this](Touch*) {
    setTexture(normal_);
    if (callback_) callback_(this, TouchEventType::Canceled);
  };
  dispatcher.addListenerWithSceneGraphPriority(l, this);
}

}  // namespace eng
