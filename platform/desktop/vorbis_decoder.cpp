// OGG Vorbis decoding through stb_vorbis, whose implementation is compiled here with its own
// warnings silenced (it is third-party code).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/desktop/sound_decoder.h"

#pragma GCC diagnostic push
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
// stb_vorbis leaves short macro names behind.
#undef L
#undef C
#undef R

namespace plat::detail {

namespace {

// stb_vorbis loses some of its own allocations when a damaged header stops it half way; given a
// buffer, it takes all of its memory from there instead. The buffer grows while it is too small.
constexpr std::size_t kFirstArena = 512u << 10, kMaxArena = 32u << 20;

std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Packet `index` of the stream (1 the comment header, 2 the setup header), put together from the
// pages in file order as stb_vorbis reads them; only as much of it as the file holds.
std::string packetOf(const std::string& bytes, int index) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size(), at = 0;
  int packet = 0;
  std::string out;
  while (at + 27 <= n && std::memcmp(p + at, "OggS", 4) == 0) {
    std::size_t segments = p[at + 26], body = at + 27 + segments;
    if (body > n) break;
    for (std::size_t k = 0; k < segments; ++k) {
      std::size_t len = p[at + 27 + k];
      if (body + len > n) return out;
      if (packet == index) out.append(reinterpret_cast<const char*>(p + body), len);
      body += len;
      if (len < 255 && ++packet > index) return out;
    }
    at = body;
  }
  return out;
}

// Vorbis bit packing: least significant bit first; false once the packet has run out.
class Bits {
 public:
  explicit Bits(const std::string& packet) : p_(packet) {}
  bool read(int count, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < count; ++i) {
      if (bit_ >= p_.size() * 8) return false;
      out |=
          static_cast<std::uint32_t>((static_cast<unsigned char>(p_[bit_ / 8]) >> (bit_ % 8)) & 1)
          << i;
      ++bit_;
    }
    return true;
  }
  bool skip(std::uint64_t count) {
    if (count > p_.size() * 8 - bit_) return false;
    bit_ += count;
    return true;
  }

 private:
  const std::string& p_;
  std::uint64_t bit_ = 0;
};

int ilog(std::uint32_t v) {
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

// stb_vorbis sizes a codebook's value table with powers it turns into int unchecked, and masks
// codewords with (1 << length) - 1 in int: a setup header whose codebooks ask for powers beyond
// int, or have codewords of 31 or 32 bits (which no encoder writes), is refused. The codebooks
// are walked the way stb_vorbis reads them.
constexpr std::uint32_t kLongestCode = 31;

bool codebooksFit(const std::string& bytes) {
  std::string setup = packetOf(bytes, 2);
  if (setup.size() < 7 || setup[0] != 5 || std::memcmp(setup.data() + 1, "vorbis", 6) != 0)
    return false;
  Bits bits(setup);
  std::uint32_t count = 0, v = 0;
  if (!bits.skip(56) || !bits.read(8, count)) return false;
  for (std::uint32_t c = 0; c <= count; ++c) {
    std::uint32_t sync = 0, dims = 0, entries = 0, ordered = 0;
    if (!bits.read(24, sync) || sync != 0x564342 || !bits.read(16, dims) ||
        !bits.read(24, entries) || !bits.read(1, ordered))
      return false;
    if (ordered) {
      std::uint32_t length = 0;
      if (!bits.read(5, length)) return false;
      for (std::uint32_t entry = 0; entry < entries; ++length) {
        if (!bits.read(ilog(entries - entry), v) || v > entries - entry ||
            (v > 0 && length + 1 >= kLongestCode))
          return false;
        entry += v;
      }
    } else {
      std::uint32_t sparse = 0;
      if (!bits.read(1, sparse)) return false;
      for (std::uint32_t e = 0; e < entries; ++e) {
        std::uint32_t present = 1, length = 0;
        if (sparse && !bits.read(1, present)) return false;
        if (present && (!bits.read(5, length) || length + 1 >= kLongestCode)) return false;
      }
    }
    std::uint32_t type = 0, valueBits = 0;
    if (!bits.read(4, type) || type > 2) return false;
    if (type == 0) continue;
    if (!bits.skip(64) || !bits.read(4, valueBits) || !bits.skip(1) || dims == 0) return false;
    std::uint64_t values = static_cast<std::uint64_t>(entries) * dims;
    if (type == 1) {
      // stb_vorbis's own arithmetic (float logarithm, double powers), with its casts checked.
      constexpr double kIntLimit = 2147483647.0;
      float root = static_cast<float>(std::log(static_cast<double>(static_cast<float>(entries)))) /
                   static_cast<float>(dims);
      double r = std::floor(::exp(static_cast<double>(root)));
      double up = ::pow(static_cast<double>(static_cast<float>(r) + 1), dims);
      if (up >= kIntLimit) return false;
      if (std::floor(up) <= entries) ++r;
      if (::pow(static_cast<double>(static_cast<float>(r) + 1), dims) <= entries) return false;
      double down = ::pow(static_cast<double>(static_cast<float>(r)), dims);
      if (down >= kIntLimit || std::floor(down) > entries) return false;
      values = static_cast<std::uint64_t>(r);
    }
    if (!bits.skip(values * (valueBits + 1))) return false;
  }
  return true;
}

// stb_vorbis sizes its copies of the vendor and comment strings from the lengths in the comment
// header and adds one to them, unchecked: a length beyond the packet wraps the size round and
// the copy runs outside its buffer. Every length must fit in what is left of the packet.
// `memory` is what the copies take: if they ran out of memory, stb_vorbis would read the list
// it failed to make while cleaning up.
bool commentsFit(const std::string& bytes, std::size_t& memory) {
  std::string c = packetOf(bytes, 1);
  auto* p = reinterpret_cast<const unsigned char*>(c.data());
  std::size_t n = c.size(), at = 7;
  if (n < at + 4 || p[0] != 3 || std::memcmp(p + 1, "vorbis", 6) != 0) return false;
  std::uint32_t vendor = le32(p + at);
  if (vendor > n - at - 4) return false;
  at += 4 + vendor;
  memory = vendor + 8;
  if (n - at < 4) return false;
  std::uint32_t count = le32(p + at);
  at += 4;
  if (count > (n - at) / 4) return false;
  memory += 8ull * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (n - at < 4) return false;
    std::uint32_t len = le32(p + at);
    if (len > n - at - 4) return false;
    at += 4 + len;
    memory += len + 8;
  }
  return true;
}

}  // namespace

std::optional<SoundData> decodeVorbis(const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  std::size_t comments = 0;
  if (!commentsFit(bytes, comments) || comments > kMaxArena / 2 || !codebooksFit(bytes))
    return std::nullopt;
  for (std::size_t arena = std::max(kFirstArena, 2 * comments); arena <= kMaxArena; arena *= 4) {
    std::vector<char> memory(arena);
    stb_vorbis_alloc alloc{memory.data(), static_cast<int>(arena)};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &error, &alloc);
    if (!v) {
      if (error == VORBIS_outofmem) continue;
      return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || rate <= 0) {
      stb_vorbis_close(v);
      return std::nullopt;
    }
    SoundData out;
    out.rate = rate;
    const std::size_t limit = static_cast<std::size_t>(rate) * kMaxSoundSeconds;
    // Floats, not stb_vorbis's shorts: its float-to-short trick overflows on the wild samples a
    // damaged stream decodes to. The samples are clamped here instead (NaN is silence).
    auto sample = [](float f) { return f == f ? std::clamp(f, -1.0f, 32767 / 32768.0f) : 0.0f; };
    std::vector<float> pcm(static_cast<std::size_t>(channels) * 4096);
    while (out.frames() < limit) {
      const int frames = stb_vorbis_get_samples_float_interleaved(v, channels, pcm.data(),
                                                                  static_cast<int>(pcm.size()));
      if (frames <= 0) break;
      for (int f = 0; f < frames; ++f) {
        const float* s = pcm.data() + static_cast<std::size_t>(f) * channels;
        out.samples.push_back(sample(s[0]));
        out.samples.push_back(sample(channels > 1 ? s[1] : s[0]));
      }
    }
    stb_vorbis_close(v);
    if (out.frames() == 0) return std::nullopt;
    out.samples.resize(std::min(out.frames(), limit) * 2);
    return out;
  }
  return std::nullopt;
}

}  // namespace plat::detail
