// Texture: a picture shared by every node that shows it (its pixels possibly still being made
// off the frame), or a picture's part of an atlas page; TextureCache: one texture per picture
// name, drawn from a page that it composes from the pack's pictures as the pack's atlas.tsv lays
// them out, unless a file in a root in front of the pack overrides the name; placeholder
// (magenta 64 x 64, one warning) for missing pictures and for pictures beyond a scene's budget.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/assets/image.h"
#include "engine/assets/scene_groups.h"
#include "engine/core/geometry.h"

namespace eng {

class PendingImage;

/// Part of a picture file that the host decodes and puts on the GPU itself (the browser): the
/// file's w x h pixels from (left, top) go to (x, y) of the texture, their edge repeated
/// `extrude` pixels around them. The file is fileWidth x fileHeight pixels.
struct FilePiece {
  std::string path;
  int fileWidth = 0, fileHeight = 0;
  int left = 0, top = 0, w = 0, h = 0;
  int x = 0, y = 0;
  int extrude = 0;
};

class Texture {
 public:
  /// A picture of `image`'s size, or of `width` x `height` with `image` stretched over it (a
  /// placeholder's few pixels where the picture's header gave its size).
  Texture(std::string name, Image image, bool placeholder, int width = 0, int height = 0);
  /// A picture of `size` pixels on an atlas page: its visible part `part` (page pixels, top-left
  /// origin) starts at `offset` in the picture; the rest of the picture is transparent.
  Texture(std::string name, std::shared_ptr<Texture> page, Rect part, Vec2 offset, Size size);
  /// A picture of `width` x `height` pixels that `pixels` is still making (the placeholder's
  /// magenta if it fails).
  Texture(std::string name, int width, int height, std::shared_ptr<PendingImage> pixels);
  /// A picture of `width` x `height` pixels made on the GPU from `pieces` of files, transparent
  /// elsewhere; no pixels are decoded here. `opaque`: every pixel is (no alpha channel).
  Texture(std::string name, int width, int height, std::vector<FilePiece> pieces, bool opaque);
  const std::string& name() const { return name_; }
  /// The picture's size in pixels (for an atlas picture too: its whole size, not its part's).
  int width() const { return width_; }
  int height() const { return height_; }
  /// True once the pixels are in (an atlas picture: its page's); never waits. Always for a
  /// picture of file pieces (the renderer waits for the host).
  bool ready() const;
  /// The file pieces a picture is made of on the GPU; empty for the others.
  const std::vector<FilePiece>& filePieces() const { return pieces_; }
  /// A picture of file pieces without an alpha channel.
  bool opaque() const { return opaque_; }
  /// The decoded pixels, waiting for them if they are still being made; empty for an atlas
  /// picture (its page holds them).
  const Image& image() const;
  /// The page an atlas picture is drawn from; null for a picture of its own.
  const std::shared_ptr<Texture>& page() const { return page_; }
  /// The visible part on the page (page pixels) and where it starts in the picture.
  Rect pagePart() const { return part_; }
  Vec2 pageOffset() const { return offset_; }
  /// Waits for the pixels, as image() does.
  bool isPlaceholder() const;
  /// Lets the decoded pixels go (the GPU holds them): the next image() or ready() makes them
  /// again from the same steps. Only pictures made by steps; others keep their pixels.
  void dropPixels() const;
  /// Bytes of decoded pixels held now (0 while they are being made or after dropPixels).
  std::size_t heldBytes() const { return image_.rgba.size(); }
  /// Unique per texture object; the renderer keys its GPU copies on it.
  std::uint64_t id() const { return id_; }
  /// Bytes of decoded pixels: the picture's size while they are being made (or while the host
  /// makes them on the GPU), then what they take (a placeholder stretched over a large picture
  /// takes little); 0 for an atlas picture.
  std::size_t bytes() const {
    if (page_) return 0;
    if (pending_ || !pieces_.empty())
      return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    return image_.rgba.size();
  }

 private:
  /// Takes the pixels from `pending_` (waiting for them): the picture's, or magenta.
  void settle() const;
  /// After dropPixels: starts making the pixels again.
  void remake() const;
  std::string name_;
  mutable Image image_;
  mutable std::shared_ptr<PendingImage> pending_;
  std::shared_ptr<PendingImage> recipe_;  // what made the pixels, for making them again
  std::vector<FilePiece> pieces_;
  bool opaque_ = false;
  mutable bool dropped_ = false;
  std::shared_ptr<Texture> page_;
  Rect part_;
  Vec2 offset_;
  int width_ = 0, height_ = 0;
  mutable bool placeholder_;
  std::uint64_t id_;
};

class TextureCache {
 public:
  static TextureCache& instance();
  /// The named picture, loaded on first use.
  std::shared_ptr<Texture> get(const std::string& picture);
  /// A texture made from pixels (labels); not cached by name.
  static std::shared_ptr<Texture> fromImage(const std::string& name, Image image);
  /// The groups of the scene being built (the scene manager sets them as it makes the scene).
  /// A picture on several pages is taken from the scene's own page set, else its own group's,
  /// else the first shared group's that has it, else its first row in atlas.tsv.
  void useGroups(SceneGroups groups) { groups_ = std::move(groups); }
  const SceneGroups& groups() const { return groups_; }
  /// The host decodes picture files itself, off the frame, and puts them on the GPU (the
  /// browser): pictures and atlas pages are made of file pieces from then on, and nothing is
  /// decoded here (the renderer needs a PictureDecoder).
  void setHostDecodes(bool on) { hostDecodes_ = on; }
  bool hostDecodes() const { return hostDecodes_; }
  /// Drops pictures no node holds any more.
  void purgeUnused();
  /// The pack's atlas.tsv was replaced by a larger one (the browser's bundles bring the table
  /// in parts): reads it again, keeping the pictures and pages made so far.
  void rereadAtlas();
  void clear();
  std::size_t size() const { return textures_.size(); }
  /// True when the picture is cached now.
  bool has(const std::string& picture) const { return textures_.count(picture) > 0; }
  /// Bytes of all cached pictures and atlas pages.
  std::size_t residentBytes() const;

 private:
  struct AtlasEntry {
    std::string set;  // from the page name "atlas-<set>-<n>.png"
    std::string page;
    Rect part;
    Vec2 offset;
    Size size;
    Size pageSize;
  };
  /// The entry of a picture on several pages that the scene's groups pick.
  const AtlasEntry& pagesFor(const std::vector<AtlasEntry>& entries) const;
  /// A picture file's size from its header: PNG, or what the host decodes.
  std::optional<std::pair<int, int>> sizeOf(const std::string& bytes) const;
  /// A picture the host makes from its file; null when it has no readable header or does not
  /// fit the budget (the placeholder then, with its warning).
  std::shared_ptr<Texture> fromHostFile(const std::string& picture);
  /// True when `bytes` more of pictures fit in the scene's budget.
  bool fitsBudget(std::size_t bytes) const;
  /// Reads the atlas index of the pack's roots again when they changed.
  void refreshAtlas();
  /// Reads atlas.tsv of the roots `atlasRoots_` into the index.
  void readAtlas();
  std::shared_ptr<Texture> fromAtlas(const std::string& picture, const AtlasEntry& entry);
  /// The page, its pictures (the pack's files) drawn onto it off the frame, each with its edge
  /// extruded; pictures that cannot be drawn onto it are marked unusable now.
  std::shared_ptr<Texture> composePage(const std::string& page);
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, std::vector<AtlasEntry>> atlas_;  // in atlas.tsv's order
  std::unordered_map<std::string, std::vector<std::pair<std::string, AtlasEntry>>> pageParts_;
  std::unordered_map<std::string, std::weak_ptr<Texture>> pages_;
  std::unordered_set<std::string> unusable_;  // pictures a page could not be drawn with
  std::vector<std::string> atlasRoots_;       // the roots the index was read for
  std::size_t atlasRoot_ = 0;                 // index of the root holding atlas.tsv
  SceneGroups groups_;
  bool hostDecodes_ = false;
};

}  // namespace eng
