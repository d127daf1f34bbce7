#include "engine/assets/image.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_MAX_DIMENSIONS 4096
// Pictures are PNG files; the decoders of the other formats stay out of reach of hostile bytes.
#define STBI_ONLY_PNG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide);

namespace {

// This stb_image's inflater fails when its bit buffer runs dry at the very end of the input,
// even if the stream is complete; zero bytes after the stream end keep it fed.
constexpr std::size_t kInflatePadding = 16;

std::string padded(const char* data, std::size_t n) {
  std::string s(data, n);
  s.append(kInflatePadding, '\0');
  return s;
}

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Deflate cannot expand data by more than about 1032 to 1, so a stream claiming more is corrupt.
std::size_t mostInflatedFrom(std::size_t compressed, std::size_t most) {
  return std::min(most, compressed * 1032 + 64);
}

bool outputTooSmall() {
  const char* why = stbi_failure_reason();
  return why && std::strcmp(why, "output buffer limit") == 0;
}

// A zlib stream carries no size: grow the output buffer while the stream does not fit.
std::optional<std::string> inflateZlib(const std::string& stream, std::size_t most) {
  if (stream.size() > INT_MAX - kInflatePadding) return std::nullopt;
  std::string bytes = padded(stream.data(), stream.size());
  std::size_t limit = mostInflatedFrom(stream.size(), most);
  std::size_t cap = std::min(limit, std::max<std::size_t>(stream.size() * 4, 1u << 16));
  while (true) {
    std::string out(cap, '\0');
    int n = stbi_zlib_decode_buffer(out.data(), static_cast<int>(out.size()), bytes.data(),
                                    static_cast<int>(bytes.size()));
    if (n >= 0) {
      out.resize(static_cast<std::size_t>(n));
      return out;
    }
    if (!outputTooSmall() || cap >= limit) return std::nullopt;
    cap = std::min(limit, cap * 4);
  }
}

std::uint32_t be32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The chunk layout of a PNG file, walked before stb_image reads it: every chunk inside the file,
// IHDR first. An empty first IDAT chunk (no encoder writes one) makes stb_image copy zero bytes
// to a null buffer, which is undefined behaviour, so it is refused too.
bool pngChunksSound(const std::string& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
  bool first = true, sawData = false;
  for (std::size_t at = 8; at + 12 <= n;) {
    std::uint32_t length = be32(p + at);
    if (length > n - at - 12) return false;
    const unsigned char* type = p + at + 4;
    if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13)) return false;
    first = false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!sawData && length == 0) return false;
      sawData = true;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + static_cast<std::size_t>(length);
  }
  return false;
}

}  // namespace

std::optional<std::pair<int, int>> imageSize(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
  if (!pngChunksSound(bytes)) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                             static_cast<int>(bytes.size()), &w, &h, &channels))
    return std::nullopt;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
  return std::pair{w, h};
}

std::optional<Image> decodeImage(const std::string& bytes) {
  // Check the declared size before anything is allocated for the pixels.
  if (!imageSize(bytes)) return std::nullopt;
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, len, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4);
  return image;
}

bool writePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return false;
  int len = 0;
  unsigned char* png =
      stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &len);
  if (!png) return false;
  // Every write is checked, the closing one too: a full disk is a failure, not a short file.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok =
      f && std::fwrite(png, 1, static_cast<std::size_t>(len), f) == static_cast<std::size_t>(len);
  if (f && std::fclose(f) != 0) ok = false;
  STBIW_FREE(png);
  return ok;
}

std::optional<std::string> gunzip(const std::string& bytes, std::size_t most) {
  most = std::min(most, kMaxInflated);
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  if (n >= 2 && p[0] == 0x78) return inflateZlib(bytes, most);
  // gzip member: magic, method 8 (deflate), flags, mtime, xfl, os, optional fields, body,
  // then CRC-32 and the size modulo 2^32.
  if (n < 18 || p[0] != 0x1f || p[1] != 0x8b || p[2] != 8) return std::nullopt;
  unsigned flags = p[3];
  if (flags & 0xE0) return std::nullopt;  // reserved bits
  std::size_t pos = 10;
  if (flags & 0x04) {  // FEXTRA
    if (pos + 2 > n) return std::nullopt;
    std::size_t xlen = p[pos] | (p[pos + 1] << 8);
    pos += 2 + xlen;
  }
  for (unsigned bit : {0x08u, 0x10u}) {  // FNAME, FCOMMENT: zero-terminated
    if (!(flags & bit)) continue;
    while (pos < n && p[pos] != 0) ++pos;
    ++pos;
  }
  if (flags & 0x02) pos += 2;  // FHCRC
  if (pos + 8 > n) return std::nullopt;
  std::size_t bodyLen = n - pos - 8;
  if (bodyLen > INT_MAX - kInflatePadding) return std::nullopt;
  std::string body = padded(bytes.data() + pos, bodyLen);
  std::uint32_t crc = le32(p + n - 8);
  std::size_t size = le32(p + n - 4);
  if (size > mostInflatedFrom(bodyLen, most)) return std::nullopt;
  // One byte of slack tells "exactly the declared size" from "more than declared".
  std::string out(size + 1, '\0');
  int got = stbi_zlib_decode_noheader_buffer(out.data(), static_cast<int>(out.size()), body.data(),
                                             static_cast<int>(body.size()));
  if (got < 0 || static_cast<std::size_t>(got) != size) return std::nullopt;
  out.resize(size);
  if (crc32(reinterpret_cast<const unsigned char*>(out.data()), out.size()) != crc) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  auto value = [](unsigned char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0, digits = 0, padding = 0;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = value(c);
    if (v < 0 || padding > 0) return std::nullopt;  // bad digit, or data after padding
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    ++digits;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // A lone digit in the last group cannot encode a byte; padding may be left out, but when it
  // is present it must complete the group.
  if (digits % 4 == 1) return std::nullopt;
  if (padding > 0 && (digits + padding) % 4 != 0) return std::nullopt;
  if (padding > 2) return std::nullopt;
  return out;
}

}  // namespace eng
