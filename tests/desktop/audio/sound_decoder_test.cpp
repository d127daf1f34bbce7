// Sound decoding: WAV sample formats, damaged files, and MP3 and OGG tones made with sox.
#include "platform/desktop/sound_decoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Checks plat::decodeSound and plat::decodeSoundFile against input whose right answer is known
// beforehand. The helpers build little-endian WAV files in memory field by field, so a test can
// spoil one header value and leave the others sound. The compressed formats take another path: sox
// writes a tone into a temporary folder, and the decoded rate, length and peak are compared with
// what sox was asked for. Where sox cannot write a format, that case is skipped, not failed.
void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first: 0x00010002 becomes the bytes 02 00 01 00.
void put32(std::string& s, std::uint32_t v) {
  put16(s, static_cast<int>(v & 0xffff));
  put16(s, static_cast<int>(v >> 16));
}

/// A WAV file around `data`; `declared` overrides the data chunk's size field.
std::string wav(int format, int channels, int rate, int bits, const std::string& data,
                std::int64_t declared = -1) {
  std::string s = "RIFF";
  // Counts what follows this field: 36 bytes of headers plus the data. It keeps to the real data
  // size even when `declared` gives the data chunk another one.
  put32(s, static_cast<std::uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, format);
  put16(s, channels);
  put32(s, static_cast<std::uint32_t>(rate));
  put32(s, static_cast<std::uint32_t>(rate * channels * bits / 8));
  put16(s, channels * bits / 8);
  put16(s, bits);
  s += "data";
  put32(s, static_cast<std::uint32_t>(declared >= 0 ? declared
                                                    : static_cast<std::int64_t>(data.size())));
  return s + data;
}

TEST(SoundDecoder, WavSampleFormats) {
  std::string pcm16;
  put16(pcm16, 16384);                                                 // 0.5
  put16(pcm16, -32768);                                                // -1
  // 8-bit WAV samples are unsigned around 128: (192 - 128) / 128 = 0.5 and (64 - 128) / 128 =
  // -0.5.
  std::string pcm8 = {static_cast<char>(192), static_cast<char>(64)};  // 0.5, -0.5 (stereo)
  std::string flt(8, '\0');
  const float fv[2] = {0.25f, -0.75f};
  std::memcpy(flt.data(), fv, 8);
  struct Case {
    const char* what;
    std::string file;
    int rate;
    std::size_t frames;
    float l0, r0;
  };
  const Case cases[] = {
      {"16-bit mono plays on both sides", wav(1, 1, 8000, 16, pcm16), 8000, 2, 0.5f, 0.5f},
      {"8-bit stereo", wav(1, 2, 22050, 8, pcm8), 22050, 1, 0.5f, -0.5f},
      {"32-bit float stereo", wav(3, 2, 48000, 32, flt), 48000, 1, 0.25f, -0.75f},
      {"data chunk longer than the file", wav(1, 1, 8000, 16, pcm16, 1 << 30), 8000, 2, 0.5f, 0.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto s = plat::decodeSound(k.file);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->rate, k.rate);
    ASSERT_EQ(s->frames(), k.frames);
    EXPECT_NEAR(s->samples[0], k.l0, 1e-3);
    // Samples alternate left and right. In the mono rows this must be the first sample again, 0.5,
    // and not the file's second one, -1.
    EXPECT_NEAR(s->samples[1], k.r0, 1e-3);
  }
}

TEST(SoundDecoder, RefusesDamagedFiles) {
  std::string pcm16(4, '\0');
  const std::string cases[] = {
      "",
      "RIFF",
      wav(1, 1, 8000, 12, pcm16),  // odd bit depth
      wav(1, 0, 8000, 16, pcm16),  // no channels
      wav(2, 1, 8000, 16, pcm16),  // compressed WAV
      std::string("OggS") + std::string(200, 'x'),
      std::string(500, '\x5a'),  // neither WAV, OGG nor MPEG audio
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(plat::decodeSound(bytes).has_value());
  EXPECT_FALSE(plat::decodeSoundFile("/nonexistent/tone.mp3").has_value());
}

class EncodedTone : public ::testing::TestWithParam<const char*> {};

TEST_P(EncodedTone, DecodesAHalfSecondToneAtItsRate) {
  std::string dir = (std::filesystem::temp_directory_path() / "tc-sound-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string file = dir + "/tone." + GetParam();
  const std::string cmd =
      "sox -n -r 44100 -c 1 '" + file + "' synth 0.5 sine 440 vol 0.5 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(file)) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "sox cannot write ." << GetParam() << " files here";
  }
  auto s = plat::decodeSoundFile(file);
  // Done before the assertions, because a failing ASSERT returns from the test at once and would
  // leave the folder behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->rate, 44100);
  // Half a second at 44100 Hz is 22050 frames.
  EXPECT_NEAR(static_cast<double>(s->frames()), 22050, 2500);  // encoder padding
  float peak = 0;
  for (float v : s->samples) peak = std::max(peak, std::fabs(v));
  // Both formats are lossy, so the peak only comes near the 0.5 volume given to sox.
  EXPECT_NEAR(peak, 0.5f, 0.08f);
}

INSTANTIATE_TEST_SUITE_P(Formats, EncodedTone, ::testing::Values("mp3", "ogg"));

}  // namespace
