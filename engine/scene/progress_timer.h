// ProgressTimer of bar type: shows the part of its sprite's picture revealed by the percentage,
// growing from the midpoint along the bar change rate.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace eng {

class ProgressTimer : public Node {
 public:
  static ProgressTimer* create(Sprite* sprite);

  /// (0, 0.5) with rate (1, 0): grows from the left edge.
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  /// (1, 0): only x changes with the percentage.
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 getBarChangeRate() const { return rate_; }
  /// 0..100, clamped.
  void setPercentage(float p);
  float getPercentage() const { return percentage_; }
  Sprite* getSprite() const { return sprite_; }

  /// The revealed part in normalised picture coordinates (0..1 on both axes).
  Rect revealedRect() const;

  std::string pictureName() const override;
  const char* className() const override { return "ProgressTimer"; }
  void draw(DrawList& list, const Affine& toWorld, float opacity) override;

 protected:
  ProgressTimer() = default;
  ~ProgressTimer() override;

 private:
  Sprite* sprite_ = nullptr;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
};

}  // namespace eng
