/*
 * Turns whole sound files into stereo float samples, choosing the decoder by the opening bytes.
 * WAV is unpacked here by walking its chunks, MP3 is fed to mpg123 in one go, and Vorbis goes to
 * detail::decodeVorbis. WAV and MP3 output is cut at frameLimit() and passes through pushFrame(),
 * so both give two floats per frame. newMp3Decoder() sets up the handle that decodeMp3() needs.
 */
#include "platform/desktop/sound_decoder.h"

#include <mpg123.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/assets/asset_pack.h"

namespace plat {

namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00 gives
// 0xAC44, or 44100. The top byte is widened before its shift because shifting it as an int could
// reach the sign bit.
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

/// Appends one frame of `channels` samples as stereo (mono doubles, extra channels are dropped).
void pushFrame(SoundData& out, const float* frame, int channels) {
  out.samples.push_back(frame[0]);
  out.samples.push_back(channels > 1 ? frame[1] : frame[0]);
}

// At 44100 Hz this is 44100 * 600 = 26,460,000 frames.
std::size_t frameLimit(int rate) {
  return static_cast<std::size_t>(rate) * kMaxSoundSeconds;
}

std::optional<SoundData> decodeWav(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 12) return std::nullopt;
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  // Chunks may come in any order, so format and data are only noted here and checked together
  // after the walk. If a kind appears twice, the later one counts.
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint32_t chunk = le32(p + at + 4);
    const std::size_t body = at + 8;
    // A chunk that claims more than the file holds is cut to the bytes present, which keeps later
    // reads inside the buffer.
    const std::size_t avail = std::min<std::size_t>(chunk, size - body);
    if (std::memcmp(p + at, "fmt ", 4) == 0 && avail >= 16) {
      format = le16(p + body);
      channels = le16(p + body + 2);
      // The cap also keeps the unsigned value within int, so the rate cannot turn negative.
      rate = static_cast<int>(std::min<std::uint32_t>(le32(p + body + 4), 384000));
      bits = le16(p + body + 14);
      // The extensible format keeps its real tag in the first two bytes of the subformat field, 24
      // bytes into the chunk.
      if (format == 0xFFFE && avail >= 26) format = le16(p + body + 24);  // extensible
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      data = p + body;
      dataSize = avail;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    at = body + chunk + (chunk & 1);
    if (at < body) break;  // overflow
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  // Besides refusing unsupported files, this makes frameBytes at least 1 before it is used as a
  // divisor.
  if (!data || channels < 1 || channels > 16 || rate < 1000 || !(pcm || flt)) return std::nullopt;
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits) / 8;
  const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
  const std::size_t frames = std::min(dataSize / frameBytes, frameLimit(rate));
  SoundData out;
  out.rate = rate;
  out.samples.reserve(frames * 2);
  float frame[2] = {0, 0};
  for (std::size_t f = 0; f < frames; ++f) {
    const unsigned char* fp = data + f * frameBytes;
    for (int c = 0; c < std::min(channels, 2); ++c) {
      const unsigned char* s = fp + static_cast<std::size_t>(c) * bytesPerSample;
      float v = 0;
      if (flt) {
        std::uint32_t u = le32(s);
        std::memcpy(&v, &u, 4);
        if (!std::isfinite(v)) v = 0;
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes 127 /
        // 128.
        v = (static_cast<int>(s[0]) - 128) / 128.0f;
      } else if (bits == 16) {
        v = static_cast<std::int16_t>(le16(s)) / 32768.0f;
      } else if (bits == 24) {
        // The three bytes go into the top of the word so that the sample's sign bit becomes the
        // word's. The low byte is zero, so dividing by 256 is exact: FF FF FF gives -256, then -1.
        std::int32_t i = static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) |
                                                   (static_cast<std::uint32_t>(s[2]) << 24));
        v = static_cast<float>(i / 256) / 8388608.0f;
      } else {
        v = static_cast<float>(static_cast<std::int32_t>(le32(s))) / 2147483648.0f;
      }
      frame[c] = v;
    }
    pushFrame(out, frame, channels);
  }
  return out;
}

std::optional<SoundData> decodeMp3(const std::string& bytes) {
  mpg123_handle* mh = detail::newMp3Decoder();
  if (!mh) return std::nullopt;
  std::optional<SoundData> result;
  if (mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
      MPG123_OK) {
    SoundData out;
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<unsigned char> buffer(1 << 16);
    bool formatKnown = false;
    for (;;) {
      std::size_t done = 0;
      const int rc = mpg123_read(mh, buffer.data(), buffer.size(), &done);
      if (rc == MPG123_NEW_FORMAT) {
        mpg123_getformat(mh, &rate, &channels, &encoding);
        formatKnown = encoding == MPG123_ENC_FLOAT_32 && channels >= 1 && rate > 0;
        if (!formatKnown) break;
        out.rate = static_cast<int>(rate);
        continue;
      }
      if (formatKnown && done > 0) {
        const auto* f = reinterpret_cast<const float*>(buffer.data());
        const std::size_t frames = done / sizeof(float) / static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < frames; ++i)
          pushFrame(out, f + i * static_cast<std::size_t>(channels), channels);
        // Checked once per buffer, so out can run past the limit; the resize below trims it.
        if (out.frames() >= frameLimit(out.rate)) break;
      }
      // Tested only after the samples are stored, because the last ones can arrive together with
      // MPG123_NEED_MORE.
      if (rc != MPG123_OK) break;  // MPG123_NEED_MORE: all fed data is decoded; or an error
    }
    if (formatKnown && out.frames() > 0) {
      out.samples.resize(std::min(out.frames(), frameLimit(out.rate)) * 2);
      result = std::move(out);
    }
  }
  mpg123_delete(mh);
  return result;
}

}  // namespace

mpg123_handle* detail::newMp3Decoder() {
  // A local static runs the library's start-up once, even with several threads calling, and a
  // failure is remembered.
  static const bool ready = mpg123_init() == MPG123_OK;
  if (!ready) return nullptr;
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return nullptr;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Float output at whatever rate and channel count the stream has.
  mpg123_format_none(mh);
  // The list of accepted formats has just been emptied. Each supported rate is put back with float
  // as its only encoding, which the callers check for before they cast the output.
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i)
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(mh) != MPG123_OK) {
    mpg123_delete(mh);
    return nullptr;
  }
  // The caller owns the handle and must release it with mpg123_delete.
  return mh;
}

std::optional<SoundData> decodeSound(const std::string& bytes) {
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
    return decodeWav(bytes);
  if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return detail::decodeVorbis(bytes);
  if (bytes.empty()) return std::nullopt;
  // Everything not recognised above is tried as MP3, which has no single signature to test for;
  // data with no decodable frames comes back as nothing.
  return decodeMp3(bytes);
}

std::optional<SoundData> decodeSoundFile(const std::string& path) {
  std::optional<std::string> bytes = eng::AssetPack::readFile(path);
  if (!bytes) return std::nullopt;
  return decodeSound(*bytes);
}

}  // namespace plat
