// Image decoding: PNG into 8-bit RGBA, with bounded dimensions; the size of a PNG or WebP file
// from its header, for pictures a host decodes itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
};

/// Largest accepted width or height in pixels.
constexpr int kMaxImageSide = 4096;

/// Decodes PNG bytes; nothing if corrupt, another format, or larger than kMaxImageSide.
std::optional<Image> decodeImage(const std::string& bytes);
/// The size decodeImage would give `bytes`, from their header and chunk layout only (no
/// pixels decoded); nothing where decodeImage would refuse them before decoding.
std::optional<std::pair<int, int>> imageSize(const std::string& bytes);
/// What a picture file's header says: its size and whether it has an alpha channel.
struct PictureHeader {
  int width = 0, height = 0;
  bool alpha = true;
};
/// The header of a PNG (IHDR first, after the signature) or WebP file (simple lossy, lossless
/// or extended); nothing for other bytes, a header cut short or a side beyond kMaxImageSide.
/// Reads no pixels: the file may still fail to decode.
std::optional<PictureHeader> pictureHeader(const std::string& bytes);
/// Writes RGBA (rows top to bottom) as PNG; false on failure.
bool writePng(const std::string& path, const Image& image);
/// Largest stream gunzip inflates unless told less: a 4096 x 4096 RGBA picture stored without
/// compression is 64 MiB.
constexpr std::size_t kMaxInflated = 96u << 20;
/// Inflates a gzip (or zlib) stream; nothing if corrupt or if it would inflate to more than
/// `most` bytes (refused before that much is allocated).
std::optional<std::string> gunzip(const std::string& bytes, std::size_t most = kMaxInflated);
/// Decodes base64 (white space ignored); nothing if malformed.
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace eng
