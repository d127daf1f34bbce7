#include "replay/live_autoplay.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"

namespace replay {

namespace {
constexpr const char* kHand = "pointing_hand.png";
constexpr eng::Vec2 kFingertip{12, 8};  // in the picture, from its top-left corner

// The touch mark under the fingertip, which tells the autoplay's hand from the game's hint
// hands: a white disc with a blue rim, drawn at run time.
std::shared_ptr<eng::Texture> touchMark() {
  static std::shared_ptr<eng::Texture> mark = [] {
    constexpr int kSide = 64;
    eng::Image img{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4)};
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        float r = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
        bool rim = r > 0.78f;
        float alpha = std::clamp((1 - r) * 24, 0.0f, 1.0f) * (rim ? 1.0f : 0.55f);
        std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
        p[0] = rim ? 40 : 255;
        p[1] = rim ? 120 : 255;
        p[2] = 255;
        p[3] = static_cast<std::uint8_t>(alpha * 255);
      }
    return eng::TextureCache::fromImage("autoplay touch mark", std::move(img));
  }();
  return mark;
}
/// Whether the game itself shows a pointing hand on the screen now (its hint hand).
bool gameShowsAHand() {
  const eng::Rect screen{0, 0, 768, 1024};
  for (eng::Node* n : launch::namedNodes()) {
    if (n->pictureName() != kHand) continue;
    bool shown = true;
    for (const eng::Node* a = n; a && shown; a = a->getParent())
      shown = a->isVisible() && a->getOpacity() > 0;
    const eng::Size size = n->getContentSize();
    const eng::Vec2 corners[] = {n->convertToWorldSpace({0, 0}),
                                 n->convertToWorldSpace({size.width, size.height})};
    const eng::Rect box{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                        std::abs(corners[1].x - corners[0].x),
                        std::abs(corners[1].y - corners[0].y)};
    if (shown && box.intersectsRect(screen)) return true;
  }
  return false;
}
}  // namespace

LiveAutoplay::LiveAutoplay(std::vector<Command> commands, Target& target, std::ostream* log)
    : log_(log), player_(std::move(commands), target, log_) {}

LiveAutoplay::LiveAutoplay(std::vector<Command> commands, Target& target)
    : player_(std::move(commands), target, log_) {}

std::string LiveAutoplay::takeLog() {
  std::string text;
  for (const std::string& line : log_.takeLines()) text += line + '\n';
  return text;
}

namespace {
/// A scene change waits for asset groups still on their way (a browser fetching them).
bool sceneChangeHeld() {
  return !eng::SceneManager::instance().heldGroups().empty();
}
}  // namespace

double LiveAutoplay::frameDt(double hostDt) const {
  if (!running()) return hostDt;
  return sceneChangeHeld() ? 0 : 1.0 / 60;
}

void LiveAutoplay::beforeTick() {
  if (!running() || sceneChangeHeld()) return;
  if (ticked_) player_.afterFrame();
  ticked_ = true;
  if (running()) player_.beforeFrame();
}

void LiveAutoplay::takeOver() {
  player_.stop("player");
}

void LiveAutoplay::drawFinger(eng::DrawList& list, eng::Size px) const {
  const eng::View* view = eng::SceneManager::instance().getView();
  const eng::Vec2 at = player_.finger();
  if (!running() || !view || (at.x == 0 && at.y == 0)) return;
  auto hand = eng::TextureCache::instance().get(kHand);
  // A hand of a child's finger size on any screen: a sixth of the shorter side, a little
  // smaller and fully opaque while it presses.
  const bool down = player_.fingerDown();
  const float side = std::min(px.width, px.height);
  const eng::Vec2 tip = view->designToView(at);
  // The mark: full while pressing, faint while the finger is lifted.
  const float m = side / 14 / 64;
  eng::Affine markAt{m, 0, 0, m, tip.x - 32 * m, px.height - tip.y - 32 * m};
  list.addRect(touchMark(), {0, 0, 64, 64}, {0, 0, 1, 1}, markAt, 255, 255, 255, down ? 255 : 90);
  // One hand on the screen: while the game shows its own hint hand, the mark alone.
  if (!hand || hand->isPlaceholder() || gameShowsAHand()) return;
  const float s = side / 6 / static_cast<float>(hand->width()) * (down ? 0.9f : 1.0f);
  const float x = tip.x - kFingertip.x * s;
  const float top = px.height - tip.y + kFingertip.y * s;
  eng::Affine place{s, 0, 0, s, x, top - static_cast<float>(hand->height()) * s};
  list.addRect(hand, {0, 0, static_cast<float>(hand->width()), static_cast<float>(hand->height())},
               {0, 0, 1, 1}, place, 255, 255, 255, down ? 255 : 190);
}

}  // namespace replay
