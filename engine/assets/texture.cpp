#include "engine/assets/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/assets/asset_pack.h"
#include "engine/assets/preloader.h"
#include "engine/core/lines.h"
#include "engine/core/log.h"
#include "engine/core/number.h"

namespace eng {

namespace {

constexpr int kPlaceholderSide = 64;  // and the most a placeholder's pixels ever take
// Decoded pictures one scene may hold (its pages included); the pictures asked for beyond it
// are shown as the placeholder. The game's scenes take under 24 MiB, two of them in a fade 36.
constexpr std::size_t kSceneTextureBudget = 96u << 20;
constexpr int kExtrude = 2;  // pixels between a part and its neighbours, filled by its edge

/// One row of atlas.tsv: name, page and ten numbers, tab-separated (blanks around a number and
/// anything after the tenth are let be, as a stream would). Read without streams: the
/// browser reads the whole table again while the splash runs, and stream parsing made that a
/// long task at a phone's CPU speed.
bool readAtlasRow(std::string_view line, std::string& name, std::string& page, float (&v)[10]) {
  auto field = [&line](std::string_view& out) {
    if (line.data() == nullptr) return false;
    const std::size_t tab = line.find('\t');
    out = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    return true;
  };
  std::string_view a, b, f;
  if (!field(a) || !field(b)) return false;
  for (float& x : v) {
    if (!field(f)) return false;
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\r')) f.remove_suffix(1);
    const std::optional<double> number = parseNumber(f);  // whatever the C library's locale
    if (!number) return false;
    x = static_cast<float>(*number);
  }
  name = a;
  page = b;
  return true;
}

// True the first time a key is seen (a warning's subject: a file, a page's picture, a line).
bool warnedOnce(const std::string& key) {
  static std::unordered_set<std::string> seen;
  return seen.insert(key).second;
}

std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

Image placeholderImage(int width = kPlaceholderSide, int height = kPlaceholderSide) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 255;
    image.rgba[i + 1] = 0;
    image.rgba[i + 2] = 255;
    image.rgba[i + 3] = 255;
  }
  return image;
}

}  // namespace

Texture::Texture(std::string name, Image image, bool placeholder, int width, int height)
    : name_(std::move(name)),
      image_(std::move(image)),
      width_(width > 0 ? width : image_.width),
      height_(height > 0 ? height : image_.height),
      placeholder_(placeholder),
      id_(nextTextureId()) {}

Texture::Texture(std::string name, std::shared_ptr<Texture> page, Rect part, Vec2 offset, Size size)
    : name_(std::move(name)),
      page_(std::move(page)),
      part_(part),
      offset_(offset),
      width_(static_cast<int>(size.width)),
      height_(static_cast<int>(size.height)),
      placeholder_(false),
      id_(nextTextureId()) {}

Texture::Texture(std::string name, int width, int height, std::shared_ptr<PendingImage> pixels)
    : name_(std::move(name)),
      pending_(std::move(pixels)),
      recipe_(pending_),
      width_(width),
      height_(height),
      placeholder_(false),
      id_(nextTextureId()) {}

Texture::Texture(std::string name, int width, int height, std::vector<FilePiece> pieces,
                 bool opaque)
    : name_(std::move(name)),
      pieces_(std::move(pieces)),
      opaque_(opaque),
      width_(width),
      height_(height),
      placeholder_(false),
      id_(nextTextureId()) {}

bool Texture::ready() const {
  if (page_) return page_->ready();
  if (dropped_) remake();
  if (pending_ && pending_->ready()) settle();
  return !pending_;
}

const Image& Texture::image() const {
  if (dropped_) remake();
  if (pending_) settle();
  return image_;
}

void Texture::dropPixels() const {
  if (!recipe_ || pending_ || placeholder_ || dropped_) return;
  image_ = Image{};
  dropped_ = true;
}

void Texture::remake() const {
  dropped_ = false;
  pending_ = Preloader::instance().start(recipe_->steps());
}

bool Texture::isPlaceholder() const {
  if (pending_) settle();
  return placeholder_;
}

void Texture::settle() const {
  std::optional<Image> pixels = std::exchange(pending_, nullptr)->take();
  if (pixels && pixels->width == width_ && pixels->height == height_) {
    image_ = std::move(*pixels);
    return;
  }
  // Its header was sound, its pixels are not: magenta where the picture would be, a few pixels
  // stretched over it (the header may claim 4096 x 4096).
  logWarning("unreadable picture \"" + name_ + "\": showing the placeholder");
  image_ =
      placeholderImage(std::min(width_, kPlaceholderSide), std::min(height_, kPlaceholderSide));
  placeholder_ = true;
}

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

void TextureCache::refreshAtlas() {
  const AssetPack& pack = AssetPack::instance();
  if (pack.roots() == atlasRoots_) return;
  atlasRoots_ = pack.roots();
  textures_.clear();  // names may resolve elsewhere now
  atlas_.clear();
  pageParts_.clear();
  pages_.clear();
  unusable_.clear();
  readAtlas();
}

void TextureCache::rereadAtlas() {
  if (atlasRoots_ != AssetPack::instance().roots()) return;  // read afresh on the next get
  std::unordered_map<std::string, std::size_t> parts;
  for (const auto& [page, list] : pageParts_) parts[page] = list.size();
  atlas_.clear();
  pageParts_.clear();
  readAtlas();
  // A page made before that has other parts now is made afresh when next asked for.
  std::erase_if(pages_,
                [&](const auto& p) { return pageParts_[p.first].size() != parts[p.first]; });
}

void TextureCache::readAtlas() {
  const AssetPack& pack = AssetPack::instance();
  for (std::size_t i = 0; i < atlasRoots_.size(); ++i) {
    const auto index = pack.resolveIn(atlasRoots_[i], "atlas.tsv");
    if (!index) continue;
    atlasRoot_ = i;
    auto bytes = AssetPack::readAsset(*index);
    const std::string text = std::move(bytes).value_or("");
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t row = 1; row < lines.size(); ++row) {  // after the header
      const std::string_view line = lines[row];
      std::string name, page;
      float v[10];
      const bool read = readAtlasRow(line, name, page, v);
      const auto [x, y, w, h, left, top, width, height, pageW, pageH] = v;
      // Every part must lie inside its picture and, with its extruded edge, inside its page.
      if (read && AssetPack::isSafeName(name) && AssetPack::isSafeName(page) && w > 0 && h > 0 &&
          left >= 0 && top >= 0 && left + w <= width && top + h <= height && x >= kExtrude &&
          y >= kExtrude && x + w + kExtrude <= pageW && y + h + kExtrude <= pageH &&
          pageW <= kMaxImageSide && pageH <= kMaxImageSide) {
        const std::size_t dash = page.rfind('-');
        std::string set = dash > 6 ? page.substr(6, dash - 6) : std::string();  // "atlas-"
        AtlasEntry entry{set, page, {x, y, w, h}, {left, top}, {width, height}, {pageW, pageH}};
        pageParts_[page].emplace_back(name, entry);
        atlas_[name].push_back(std::move(entry));
      } else if (!line.empty() && warnedOnce(*index + ":" + std::string(line))) {
        logWarning("atlas.tsv: unreadable line \"" + std::string(line) + "\"");
      }
    }
    return;
  }
}

std::shared_ptr<Texture> TextureCache::composePage(const std::string& page) {
  const auto& parts = pageParts_[page];
  if (parts.empty()) return nullptr;
  const int pageW = static_cast<int>(parts.front().second.pageSize.width);
  const int pageH = static_cast<int>(parts.front().second.pageSize.height);
  std::vector<PendingImage::Step> steps;
  steps.push_back([pageW, pageH](std::optional<Image>& out) {
    out.emplace();
    out->width = pageW;
    out->height = pageH;
    out->rgba.assign(static_cast<std::size_t>(pageW) * pageH * 4, 0);
  });
  const AssetPack& pack = AssetPack::instance();
  const std::string& root = atlasRoots_[atlasRoot_];
  std::vector<FilePiece> pieces;  // the host's to decode
  for (const auto& [name, e] : parts) {
    // The atlas root's own file, even where a root in front has one of that name (that one wins
    // over the page anyway). Its header is read here, so a picture that cannot go on the page
    // is known before the scene uses it; its pixels are decoded off the frame.
    bool refused = false;
    const auto path = pack.resolveIn(root, name, &refused);
    std::string bytes = path ? AssetPack::readAsset(*path).value_or("") : std::string();
    const auto size = sizeOf(bytes);
    const int w = static_cast<int>(e.part.size.width), h = static_cast<int>(e.part.size.height);
    const int x = static_cast<int>(e.part.minX()), y = static_cast<int>(e.part.minY());
    if (!size || size->first != static_cast<int>(e.size.width) ||
        size->second != static_cast<int>(e.size.height)) {
      unusable_.insert(name);
      // A refused file has been reported by the pack; each file is reported once, here or
      // where the cache then looks for the picture outside the page.
      if (!refused && warnedOnce(name))
        logWarning("atlas page \"" + page + "\": picture \"" + name + "\" is missing or not " +
                   std::to_string(static_cast<int>(e.size.width)) + " x " +
                   std::to_string(static_cast<int>(e.size.height)));
      continue;
    }
    if (x + w + kExtrude > pageW || y + h + kExtrude > pageH) continue;  // another page size
    const int left = static_cast<int>(e.offset.x), top = static_cast<int>(e.offset.y);
    if (hostDecodes_) {
      pieces.push_back({*path, size->first, size->second, left, top, w, h, x, y, kExtrude});
      continue;
    }
    // Decoded ahead when its group was.
    std::shared_ptr<PendingImage> ahead = Preloader::instance().claim(name);
    steps.push_back([=, bytes = std::move(bytes)](std::optional<Image>& out) {
      std::optional<Image> picture = ahead ? ahead->take() : std::nullopt;
      if (!picture || picture->width != size->first || picture->height != size->second)
        picture = decodeImage(bytes);
      if (!picture || !out) return;  // a damaged file shows nothing on its part
      // The part and a ring of kExtrude pixels repeating its edge: linear filtering at the
      // part's border then samples the picture's own edge, as it would on a texture of its own.
      for (int py = y - kExtrude; py < y + h + kExtrude; ++py) {
        const int sy = top + std::clamp(py - y, 0, h - 1);
        const std::uint8_t* from =
            &picture->rgba[(static_cast<std::size_t>(sy) * picture->width + left) * 4];
        std::uint8_t* to = &out->rgba[(static_cast<std::size_t>(py) * pageW + x) * 4];
        std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
        for (int i = 1; i <= kExtrude; ++i) {
          std::memcpy(to - i * 4, from, 4);
          std::memcpy(to + (w - 1 + i) * 4, from + (w - 1) * 4, 4);
        }
      }
    });
  }
  if (hostDecodes_) return std::make_shared<Texture>(page, pageW, pageH, std::move(pieces), false);
  return std::make_shared<Texture>(page, pageW, pageH,
                                   Preloader::instance().start(std::move(steps)));
}

std::shared_ptr<Texture> TextureCache::fromAtlas(const std::string& picture,
                                                 const AtlasEntry& entry) {
  std::shared_ptr<Texture> page = pages_[entry.page].lock();
  if (!page) {
    page = composePage(entry.page);
    if (!page) return nullptr;
    pages_[entry.page] = page;
  }
  if (unusable_.count(picture)) return nullptr;  // shown as a loose file or the placeholder
  return std::make_shared<Texture>(picture, page, entry.part, entry.offset, entry.size);
}

const TextureCache::AtlasEntry& TextureCache::pagesFor(
    const std::vector<AtlasEntry>& entries) const {
  auto in = [&entries](const std::string& set) -> const AtlasEntry* {
    if (set.empty()) return nullptr;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&set](const AtlasEntry& e) { return e.set == set; });
    return found == entries.end() ? nullptr : &*found;
  };
  const SceneGroups& g = groups_;
  if (!g.scene.empty() && !g.own.empty())
    if (const AtlasEntry* e = in(g.own + "-" + g.scene)) return *e;
  if (const AtlasEntry* e = in(g.own)) return *e;
  for (const std::string& shared : g.shared)
    if (const AtlasEntry* e = in(shared)) return *e;
  return entries.front();
}

std::shared_ptr<Texture> TextureCache::get(const std::string& picture) {
  refreshAtlas();
  std::string key = picture;
  const AtlasEntry* entry = nullptr;
  if (auto entries = atlas_.find(picture); entries != atlas_.end()) {
    // A loose file in a root in front of the atlas wins (an original asset folder).
    bool overridden = false;
    const AssetPack& pack = AssetPack::instance();
    for (std::size_t i = 0; i < atlasRoot_ && !overridden && AssetPack::isSafeName(picture); ++i)
      overridden = pack.resolveIn(atlasRoots_[i], picture).has_value();
    if (!overridden) {
      entry = &pagesFor(entries->second);
      // A copy is cached under its set, so each scene keeps drawing from its own page.
      if (entry != &entries->second.front()) key = entry->set + "/" + picture;
    }
  }
  auto found = textures_.find(key);
  if (found != textures_.end()) return found->second;
  if (entry) {
    if (auto texture = fromAtlas(picture, *entry)) {
      textures_.emplace(key, texture);
      return texture;
    }
  }

  if (hostDecodes_) {
    if (auto texture = fromHostFile(picture)) {
      textures_.emplace(key, texture);
      return texture;
    }
  }
  // Decoded ahead if its group was; a picture of the scene's own group starts the rest of it.
  Preloader& ahead = Preloader::instance();
  if (!hostDecodes_) ahead.sawPicture(picture, groups_.own);
  std::shared_ptr<PendingImage> pixels = hostDecodes_ ? nullptr : ahead.claim(picture);
  // The header gives the size now; the pixels are decoded off the frame.
  bool refused = false;
  std::optional<std::string> bytes = AssetPack::instance().read(picture, &refused);
  const auto size = bytes ? sizeOf(*bytes) : std::nullopt;
  const bool overBudget =
      size && !fitsBudget(static_cast<std::size_t>(size->first) * size->second * 4);
  std::shared_ptr<Texture> texture;
  if (size && !overBudget && !hostDecodes_) {
    if (!pixels)
      pixels = ahead.start(
          {[bytes = std::move(*bytes)](std::optional<Image>& out) { out = decodeImage(bytes); }});
    texture = std::make_shared<Texture>(picture, size->first, size->second, std::move(pixels));
  } else {
    // The pack has already reported a refused name or file; say nothing twice.
    if (!refused && AssetPack::isSafeName(picture) && warnedOnce(picture)) {
      const std::string quoted = "\"" + picture + "\"";
      logWarning(!bytes  ? "missing picture " + quoted + ": showing the placeholder"
                 : !size ? "unreadable picture " + quoted + ": showing the placeholder"
                         : "picture " + quoted + " does not fit in the scene's " +
                               std::to_string(kSceneTextureBudget >> 20) +
                               " MiB of pictures: showing the placeholder");
    }
    // Where the picture's size is known, the placeholder keeps it (layout and touches follow
    // from it) while its pixels stay few.
    texture = std::make_shared<Texture>(picture, placeholderImage(), true, size ? size->first : 0,
                                        size ? size->second : 0);
  }
  textures_.emplace(key, texture);
  return texture;
}

std::optional<std::pair<int, int>> TextureCache::sizeOf(const std::string& bytes) const {
  if (!hostDecodes_) return imageSize(bytes);
  const auto header = pictureHeader(bytes);
  if (!header) return std::nullopt;
  return std::pair{header->width, header->height};
}

std::shared_ptr<Texture> TextureCache::fromHostFile(const std::string& picture) {
  const auto path = AssetPack::instance().resolve(picture);
  const auto bytes = path ? AssetPack::readAsset(*path) : std::nullopt;
  const auto header = bytes ? pictureHeader(*bytes) : std::nullopt;
  if (!header) return nullptr;
  const int w = header->width, h = header->height;
  if (!fitsBudget(static_cast<std::size_t>(w) * h * 4)) return nullptr;
  return std::make_shared<Texture>(
      picture, w, h, std::vector<FilePiece>{{*path, w, h, 0, 0, w, h, 0, 0, 0}}, !header->alpha);
}

bool TextureCache::fitsBudget(std::size_t bytes) const {
  if (residentBytes() + bytes <= kSceneTextureBudget) return true;
  // Pictures still being made count at their full size; the damaged ones among them take
  // little once they are made, so they are waited for before a picture is turned away.
  for (const auto& [name, texture] : textures_) texture->isPlaceholder();
  return residentBytes() + bytes <= kSceneTextureBudget;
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
  pageParts_.clear();
  unusable_.clear();
  pages_.clear();
  atlas_.clear();
  atlasRoots_.clear();
  Preloader::instance().clear();
}

std::size_t TextureCache::residentBytes() const {
  std::size_t total = 0;
  for (const auto& [name, texture] : textures_) total += texture->bytes();
  for (const auto& [name, page] : pages_)
    if (auto p = page.lock()) total += p->bytes();
  return total;
}

}  // namespace eng
