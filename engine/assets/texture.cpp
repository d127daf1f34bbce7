#include "engine/assets/texture.h"

#include <atomic>

#include "engine/assets/asset_pack.h"
#include "engine/assets/preloader.h"
#include "engine/core/log.h"

namespace eng {

namespace {

constexpr int kPlaceholderSide = 64;

std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

Image placeholderImage() {
  Image image;
  image.width = kPlaceholderSide;
  image.height = kPlaceholderSide;
  image.rgba.resize(static_cast<std::size_t>(kPlaceholderSide) * kPlaceholderSide * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 255;
    image.rgba[i + 1] = 0;
    image.rgba[i + 2] = 255;
    image.rgba[i + 3] = 255;
  }
  return image;
}

}  // namespace

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)),
      image_(std::move(image)),
      placeholder_(placeholder),
      id_(nextTextureId()) {}

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& picture) {
  auto found = textures_.find(picture);
  if (found != textures_.end()) return found->second;

  AssetPack& pack = AssetPack::instance();
  // Decoded ahead if its scene group was (and the rest of its group starts now if not).
  Preloader& ahead = Preloader::instance();
  ahead.sawPicture(picture);
  std::optional<Image> image = ahead.take(picture);
  std::string problem = "missing";
  if (!image) {
    if (auto bytes = pack.read(picture)) {
      image = decodeImage(*bytes);
      problem = "unreadable";
    }
  }
  std::shared_ptr<Texture> texture;
  if (image) {
    texture = std::make_shared<Texture>(picture, std::move(*image), false);
  } else {
    // The pack has already reported a refused name; say nothing twice.
    if (!warned_[picture] && AssetPack::isSafeName(picture)) {
      logWarning(problem + " picture \"" + picture + "\": showing the placeholder");
    }
    warned_[picture] = true;
    texture = std::make_shared<Texture>(picture, placeholderImage(), true);
  }
  textures_.emplace(picture, texture);
  return texture;
}

std::shared_ptr<Texture> TextureCache::fromImage(const std::string& name, Image image) {
  return std::make_shared<Texture>(name, std::move(image), false);
}

void TextureCache::purgeUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.use_count() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::clear() {
  textures_.clear();
  Preloader::instance().clear();
}

std::size_t TextureCache::residentBytes() const {
  std::size_t total = 0;
  for (const auto& [name, texture] : textures_) total += texture->bytes();
  return total;
}

}  // namespace eng
