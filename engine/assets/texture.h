// Texture: a decoded picture shared by every node that shows it; TextureCache: one texture per
// picture name, placeholder (magenta 64 x 64, one warning) for missing or corrupt pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/image.h"

namespace eng {

class Texture {
 public:
  Texture(std::string name, Image image, bool placeholder);
  const std::string& name() const { return name_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }
  bool isPlaceholder() const { return placeholder_; }
  /// Unique per texture object; the renderer keys its GPU copies on it.
  std::uint64_t id() const { return id_; }
  /// Bytes of decoded pixels.
  std::size_t bytes() const { return image_.rgba.size(); }

 private:
  std::string name_;
  Image image_;
  bool placeholder_;
  std::uint64_t id_;
};

class TextureCache {
 public:
  static TextureCache& instance();
  /// The named picture, loaded on first use.
  std::shared_ptr<Texture> get(const std::string& picture);
  /// A texture made from pixels (labels); not cached by name.
  static std::shared_ptr<Texture> fromImage(const std::string& name, Image image);
  /// Drops pictures no node holds any more.
  void purgeUnused();
  void clear();
  std::size_t size() const { return textures_.size(); }
  /// True when the picture is cached now.
  bool has(const std::string& picture) const { return textures_.count(picture) > 0; }
  /// Bytes of all cached pictures.
  std::size_t residentBytes() const;

 private:
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, bool> warned_;
};

}  // namespace eng
