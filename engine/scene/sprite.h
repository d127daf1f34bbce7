// Sprite: a node showing one picture from the asset pack; its content size is the picture's size.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace eng {

class Texture;

class Sprite : public Node {
 public:
  /// A sprite of the named picture (a missing picture shows the placeholder).
  static Sprite* create(const std::string& picture);
  /// An empty sprite: no picture, size (0, 0).
  static Sprite* create();

  /// Changes the picture by file name; the content size follows the new picture.
  void setTexture(const std::string& picture);
  const std::shared_ptr<Texture>& getTexture() const { return texture_; }
  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  bool isFlippedX() const { return flippedX_; }

  std::string pictureName() const override;
  const char* className() const override { return "Sprite"; }
  void draw(DrawList& list, const Affine& toWorld, float opacity) override;

 protected:
  Sprite() = default;

 private:
  std::shared_ptr<Texture> texture_;
  bool flippedX_ = false;
};

}  // namespace eng
