// Label: TrueType text rendered into a picture; content size is the text's size (or the fixed
// dimensions when given).
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace eng {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
 public:
  /// `fontFile` is an asset name ("arial.ttf"); size in points; dimensions (0, 0): fit the text.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                              Size dimensions = {}, TextHAlign h = TextHAlign::Left,
                              TextVAlign v = TextVAlign::Top);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setTextColor(Color3B c) { setColor(c); }
  const std::shared_ptr<Texture>& getTexture() const { return texture_; }

  std::string pictureName() const override { return "label:" + text_; }
  const char* className() const override { return "Label"; }
  void draw(DrawList& list, const Affine& toWorld, float opacity) override;

 protected:
  Label() = default;

 private:
  void rebuild();
  std::string text_, font_;
  float size_ = 12;
  Size dimensions_;
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  std::shared_ptr<Texture> texture_;
};

}  // namespace eng
