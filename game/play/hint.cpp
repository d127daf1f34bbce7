/*
 * Builds one hand and fifteen arrows in advance and parks them far outside the scene, so a hint is
 * shown by giving a sprite actions and hidden by stopping them and moving it away. If a sprite
 * cannot be created, init fails and create deletes the half-built layer and returns null. Callers
 * number the arrows from 1, and the array access subtracts 1.
 */
#include "game/play/hint.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "engine/scene/scene_manager.h"

namespace {
// Where hidden hints wait, far off screen.
constexpr eng::Vec2 kHandAway{100000, 100000};
constexpr eng::Vec2 kArrowStart{500000, 500000};
constexpr eng::Vec2 kArrowAway{100000, 1000000};
constexpr int kHandRounds = 1000000;
constexpr int kArrowCount = 15;
}  // namespace

Hint* Hint::create() {
  auto* hint = new (std::nothrow) Hint();
  if (!hint) return nullptr;
  if (!hint->init()) {
    delete hint;
    return nullptr;
  }
  return eng::autoreleased(hint);
}

bool Hint::init() {
  layoutScaleX = layoutScaleY = layoutScale = 1.0f;
  eng::SceneManager::instance().dispatcher().setEnabled(true);

  handHint = eng::Sprite::create("pointing_hand.png");
  if (!handHint) return false;
  handHint->setName("handHint");
  handHint->setScale(layoutScaleX, layoutScaleY);
  handHint->setPosition(kHandAway.x * layoutScaleX, kHandAway.y * layoutScaleY);
  handHint->setAnchorPoint({0, 1});
  addChild(handHint, 0);

  for (int i = 0; i < kArrowCount; ++i) {
    auto* arrow = eng::Sprite::create("arrow_Hint.png");
    if (!arrow) return false;
    arrow->setName(eng::format("arrowHints[%d]", i + 1));
    arrow->setScale(layoutScaleX, layoutScaleY);
    arrow->setPosition(kArrowStart.x * layoutScaleX, kArrowStart.y * layoutScaleY);
    arrow->setRotation(-90);
    arrow->setAnchorPoint({0, 0.5f});
    addChild(arrow, 0);
    arrowHints[i] = arrow;
  }
  return true;
}

// The moveTo of zero seconds jumps the hand back to its start, so it is seen sliding one way only.
// Actions already on the hand are not stopped here, so call HideAllHints first when it may be
// busy.
void Hint::OneWayHint(float delay, eng::Vec2 from, eng::Vec2 to) {
  using namespace eng::act;
  handHint->runAction(
      sequence({eng::act::delay(delay), place(from),
                repeat(sequence({moveTo(2.0f, to), moveTo(0.0f, from)}), kHandRounds)}));
}

// One press takes 1 s: half a second down to 0.9 of the layout scale and half a second back.
void Hint::pressHint(float delay, eng::Vec2 position) {
  using namespace eng::act;
  handHint->runAction(
      sequence({eng::act::delay(delay), place(position),
                repeat(sequence({scaleTo(0.5f, 0.9f * layoutScaleX, 0.9f * layoutScaleY),
                                 scaleTo(0.5f, layoutScaleX, layoutScaleY)}),
                       kHandRounds)}));
}

// Uses the last arrow, arrowHints[14], so it replaces whatever ShowMultiArrowHint(15, ...) was
// showing.
void Hint::ShowArrowHint(float /*delay*/, eng::Vec2 position) {
  ShowMultiArrowHint(kArrowCount, position);
}

void Hint::ShowMultiArrowHint(int number, eng::Vec2 position) {
  if (number < 1 || number > kArrowCount) return;
  using namespace eng::act;
  eng::Sprite* arrow = arrowHints[number - 1];
  arrow->stopAllActions();
  // Each round opens with place, so the arrow starts again from exactly the given spot and cannot
  // drift, however long it bobs.
  arrow->runAction(
      repeatForever(sequence({place(position), moveBy(1.0f, {0, 20}), moveBy(1.0f, {0, -20})})));
}

void Hint::HideMultiArrowHint(int number) {
  if (number < 1 || number > kArrowCount) return;
  eng::Sprite* arrow = arrowHints[number - 1];
  arrow->stopAllActions();
  arrow->setPosition(kArrowAway);
}

void Hint::HideAllHints() {
  for (int n = 1; n <= kArrowCount; ++n) HideMultiArrowHint(n);
  handHint->stopAllActions();
  handHint->setPosition(kHandAway.x * layoutScaleX, kHandAway.y * layoutScaleY);
}
