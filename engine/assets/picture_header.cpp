#include <cstring>

#include "engine/assets/image.h"

namespace eng {

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

std::uint32_t le24(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
}

std::uint32_t le32(const unsigned char* p) {
  return le24(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Signature, IHDR (length 13) with its size, bit depth and colour type; alpha unless the colour
// type is grey or RGB without a tRNS chunk before the first IDAT.
std::optional<PictureHeader> pngHeader(const unsigned char* p, std::size_t n) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n < 33 || std::memcmp(p, kSignature, 8) != 0) return std::nullopt;
  if (be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
  PictureHeader h;
  const std::uint32_t w = be32(p + 16), ht = be32(p + 20);
  if (w == 0 || ht == 0 || w > kMaxImageSide || ht > kMaxImageSide) return std::nullopt;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(ht);
  const unsigned colour = p[25];
  h.alpha = colour == 4 || colour == 6 || colour == 3;  // a palette may carry alpha in tRNS
  for (std::size_t at = 33; !h.alpha && at + 8 <= n;) {
    const std::uint32_t length = be32(p + at);
    if (std::memcmp(p + at + 4, "tRNS", 4) == 0) h.alpha = true;
    if (std::memcmp(p + at + 4, "IDAT", 4) == 0 || length > n - at - 8) break;
    at += 12 + static_cast<std::size_t>(length);
  }
  return h;
}

// "RIFF", size, "WEBP", then the first chunk: VP8X (flags, canvas size - 1 in 24 bits each),
// VP8L (signature 0x2F, 14-bit sizes - 1, the alpha hint) or VP8 (a key frame's start code,
// 14-bit sizes; no alpha).
std::optional<PictureHeader> webpHeader(const unsigned char* p, std::size_t n) {
  if (n < 30 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WEBP", 4) != 0)
    return std::nullopt;
  const unsigned char* chunk = p + 12;
  const unsigned char* body = chunk + 8;
  PictureHeader h;
  std::uint32_t w = 0, ht = 0;
  if (std::memcmp(chunk, "VP8X", 4) == 0) {
    h.alpha = (body[0] & 0x10) != 0;
    w = le24(body + 4) + 1;
    ht = le24(body + 7) + 1;
  } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
    if (body[0] != 0x2F) return std::nullopt;
    const std::uint32_t bits = le32(body + 1);
    w = (bits & 0x3FFF) + 1;
    ht = ((bits >> 14) & 0x3FFF) + 1;
    h.alpha = ((bits >> 28) & 1) != 0;
  } else if (std::memcmp(chunk, "VP8 ", 4) == 0) {
    if ((body[0] & 1) != 0 || body[3] != 0x9D || body[4] != 0x01 || body[5] != 0x2A)
      return std::nullopt;  // not a key frame
    w = (body[6] | (body[7] << 8)) & 0x3FFF;
    ht = (body[8] | (body[9] << 8)) & 0x3FFF;
    h.alpha = false;
  } else {
    return std::nullopt;
  }
  if (w == 0 || ht == 0 || w > kMaxImageSide || ht > kMaxImageSide) return std::nullopt;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(ht);
  return h;
}

}  // namespace

std::optional<PictureHeader> pictureHeader(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (auto png = pngHeader(p, bytes.size())) return png;
  return webpHeader(p, bytes.size());
}

}  // namespace eng
