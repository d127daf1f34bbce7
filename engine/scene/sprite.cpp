/*
 * Draws one picture as a rectangle, either whole or cut down to the part a percentage reveals. A
 * sprite gets its texture from the shared TextureCache and its size from that texture. The
 * progress timer wraps a sprite: at draw time it reads the sprite's texture and flip, but uses its
 * own colour, size and percentage.
 */
#include "engine/scene/sprite.h"

#include <algorithm>

#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/progress_timer.h"

namespace eng {

Sprite* Sprite::create(const std::string& picture) {
  auto* s = autoreleased(new Sprite());
  s->setAnchorPoint({0.5f, 0.5f});
  s->setTexture(picture);
  return s;
}

Sprite* Sprite::create() {
  auto* s = autoreleased(new Sprite());
  s->setAnchorPoint({0.5f, 0.5f});
  return s;
}

void Sprite::setTexture(const std::string& picture) {
  if (texture_ && texture_->name() == picture) return;
  texture_ = TextureCache::instance().get(picture);
  setContentSize(
      texture_ ? Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
               : Size{});
}

std::string Sprite::pictureName() const {
  return texture_ ? texture_->name() : std::string();
}

void Sprite::draw(DrawList& list, const Affine& toWorld, float opacity) {
  if (!texture_) return;
  Size s = getContentSize();
  Color3B c = getColor();
  list.addRect(texture_, {0, 0, s.width, s.height}, {0, 0, 1, 1}, toWorld, c.r, c.g, c.b,
               static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)), flippedX_);
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = autoreleased(new ProgressTimer());
  p->setAnchorPoint({0.5f, 0.5f});
  if (sprite) {
    // The timer owns one reference to the sprite, given back in the destructor. The size is copied
    // once, so a later picture change on the sprite alters what is drawn but not the timer's size.
    sprite->retain();
    p->sprite_ = sprite;
    p->setContentSize(sprite->getContentSize());
  }
  return p;
}

ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
}

void ProgressTimer::setPercentage(float p) {
  percentage_ = std::clamp(p, 0.0f, 100.0f);
}

std::string ProgressTimer::pictureName() const {
  return sprite_ ? sprite_->pictureName() : std::string();
}

// Works in fractions of the picture, y up. An axis with rate 0 is shown in full; one with rate 1
// grows with the percentage around midpoint_. At 25 percent with midpoint (0, 0.5) and rate (1,
// 0), x runs from -0.125 to 0.125 and is shifted inside to 0 to 0.25.
Rect ProgressTimer::revealedRect() const {
  float a = percentage_ / 100.0f;
  Vec2 off{(1 - rate_.x) + a * rate_.x, (1 - rate_.y) + a * rate_.y};
  off = off * 0.5f;
  Vec2 lo = midpoint_ - off, hi = midpoint_ + off;
  if (lo.x < 0) {
    hi.x -= lo.x;
    lo.x = 0;
  }
  if (hi.x > 1) {
    lo.x -= hi.x - 1;
    hi.x = 1;
  }
  if (lo.y < 0) {
    hi.y -= lo.y;
    lo.y = 0;
  }
  if (hi.y > 1) {
    lo.y -= hi.y - 1;
    hi.y = 1;
  }
  // A window larger than the picture can be pushed below 0 by the shift from the far edge; this
  // cuts it back.
  lo.x = std::max(lo.x, 0.0f);
  lo.y = std::max(lo.y, 0.0f);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ProgressTimer::draw(DrawList& list, const Affine& toWorld, float opacity) {
  if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
  Rect r = revealedRect();
  if (r.size.width <= 0 || r.size.height <= 0) return;
  Size s = getContentSize();
  Rect local{r.minX() * s.width, r.minY() * s.height, r.size.width * s.width,
             r.size.height * s.height};
  // Texture v runs from the top row down; the revealed rect is y-up.
  Rect uv{r.minX(), 1 - r.maxY(), r.size.width, r.size.height};
  Color3B c = getColor();
  list.addRect(sprite_->getTexture(), local, uv, toWorld, c.r, c.g, c.b,
               static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)), sprite_->isFlippedX());
}

}  // namespace eng
