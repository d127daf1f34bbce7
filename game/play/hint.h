// The hint overlay: a pointing hand that slides or presses, and bobbing arrows over the spots
// still to treat. Positions are in the level layer's coordinates.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

/// The hint layer; each level adds one at z 90.
class Hint : public eng::Layer {
 public:
  /// A new hint layer handed to the release pool; null on failure.
  static Hint* create();

  /// The pointing hand, named "handHint".
  eng::Sprite* handHint = nullptr;
  /// Arrows 1 to 15 live in arrowHints[0] .. arrowHints[14] (named "arrowHints[1]".."[15]").
  eng::Sprite* arrowHints[15] = {};
  /// Always 1: the hint layer does not read the scene size.
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;

  /// The hand slides from `from` to `to` in 2 s, over and over.
  void OneWayHint(float delay, eng::Vec2 from, eng::Vec2 to);
  /// The hand presses on `position`, over and over.
  void pressHint(float delay, eng::Vec2 position);
  /// Arrow 15 bobs over `position` (the first argument is not used).
  void ShowArrowHint(float delay, eng::Vec2 position);
  /// Arrow `number` (1..15) bobs over `position`.
  void ShowMultiArrowHint(int number, eng::Vec2 position);
  /// Stops arrow `number` (1..15) and parks it off screen.
  void HideMultiArrowHint(int number);
  /// Parks every arrow, then the hand, each with its actions stopped.
  void HideAllHints();

  /// The class name for logs and dumps.
  const char* className() const override { return "Hint"; }

 protected:
  Hint() = default;
  bool init();
};
