/*
 * Renders text into a texture once and then draws it as a single quad. Creation and each real text
 * change go through rebuild(), which replaces the texture and the content size together; draw()
 * only reads them.
 */
#include "engine/scene/label.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/font.h"
#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                            Size dimensions, TextHAlign h, TextVAlign v) {
  auto* label = new Label();
  label->autorelease();
  label->setAnchorPoint({0.5f, 0.5f});
  label->text_ = text;
  label->font_ = fontFile;
  label->size_ = size;
  label->dimensions_ = dimensions;
  label->hAlign_ = h;
  label->vAlign_ = v;
  label->rebuild();
  return label;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  rebuild();
}

void Label::rebuild() {
  // Rounds to whole pixels, 99.5 giving 100; zero or negative gives 0, which asks for a fit to the
  // text.
  auto toPixels = [](float v) { return v > 0 ? static_cast<int>(std::lround(v)) : 0; };
  auto image =
      renderText(font_, text_, size_, toPixels(dimensions_.width), toPixels(dimensions_.height),
                 static_cast<int>(hAlign_), static_cast<int>(vAlign_));
  if (!image) {
    // No font: an empty label that draws nothing.
    texture_.reset();
    setContentSize({});
    return;
  }
  // Taken before the image is moved into the texture below.
  Size size(static_cast<float>(image->width), static_cast<float>(image->height));
  // A picture with a zero side gets no texture, but the content size still takes its measurements.
  texture_ = image->width > 0 && image->height > 0
                 ? TextureCache::fromImage(pictureName(), std::move(*image))
                 : nullptr;
  setContentSize(size);
}

void Label::draw(DrawList& list, const Affine& toWorld, float opacity) {
  if (!texture_) return;
  Size s = getContentSize();
  Color3B c = getColor();
  list.addRect(texture_, {0, 0, s.width, s.height}, {0, 0, 1, 1}, toWorld, c.r, c.g, c.b,
               static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
}

}  // namespace eng
