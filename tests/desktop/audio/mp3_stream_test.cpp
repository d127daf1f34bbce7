// Music decoded as it plays: the streamed MP3 gives the very samples of the whole decode, a
// rewind starts it over, and the mixer loops or ends a streamed voice like a decoded one.
#include "platform/desktop/mp3_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/desktop/sound_decoder.h"

namespace {

/// A stream of `frames` frames of `value` at `rate` Hz, handed out in small pieces.
class ConstantStream : public plat::SoundStream {
 public:
  ConstantStream(int rate, std::size_t frames, float value)
      : rate_(rate), frames_(frames), value_(value) {}
  int rate() const override { return rate_; }
  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t n = std::min({frames, frames_ - at_, std::size_t{300}});
    for (std::size_t i = 0; i < n * 2; ++i) out[i] = value_;
    at_ += n;
    return n;
  }
  bool rewind() override {
    at_ = 0;
    return true;
  }

 private:
  int rate_;
  std::size_t frames_, at_ = 0;
  float value_;
};

int audibleFrames(plat::Mixer& m, int limit) {
  std::vector<float> out(static_cast<std::size_t>(limit) * 2);
  m.mix(out.data(), limit);
  int n = 0;
  for (int i = 0; i < limit; ++i)
    if (out[i * 2] != 0 || out[i * 2 + 1] != 0) n = i + 1;
  return n;
}

TEST(Mp3Stream, GivesTheSamplesOfTheWholeDecodeAndStartsOverOnRewind) {
  std::string dir = (std::filesystem::temp_directory_path() / "tc-stream-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string file = dir + "/tune.mp3";
  const std::string cmd =
      "sox -n -r 22050 -c 2 '" + file + "' synth 2 sine 440 sine 660 vol 0.5 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(file)) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "sox cannot write .mp3 files here";
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  auto whole = plat::decodeSound(bytes);
  ASSERT_TRUE(whole.has_value());

  auto stream = plat::Mp3Stream::open(bytes);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->rate(), 22050);
  std::vector<float> streamed, piece(1000 * 2);
  for (std::size_t got; (got = stream->read(piece.data(), 1000)) > 0;)
    streamed.insert(streamed.end(), piece.begin(), piece.begin() + static_cast<long>(got * 2));
  EXPECT_EQ(streamed, whole->samples);

  ASSERT_TRUE(stream->rewind());
  ASSERT_EQ(stream->read(piece.data(), 1000), 1000u);
  EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole->samples.begin()));

  EXPECT_FALSE(plat::Mp3Stream::open(std::string(500, '\x5a')));
  EXPECT_FALSE(plat::Mp3Stream::open(""));
}

TEST(Mp3Stream, TheMixerEndsALoopsAStreamedVoiceLikeADecodedOne) {
  plat::Mixer m;
  // 1000 frames at 22050 Hz last 2000 output frames, as the same sound decoded whole does.
  m.playMusicStream(std::make_unique<ConstantStream>(22050, 1000, 0.25f), false);
  EXPECT_NEAR(audibleFrames(m, 5000), 2000, 2);
  EXPECT_FALSE(m.hasMusic());

  m.playMusicStream(std::make_unique<ConstantStream>(44100, 700, 0.25f), true);
  EXPECT_EQ(audibleFrames(m, 5000), 5000);  // across seven rewinds without a gap
  EXPECT_TRUE(m.hasMusic());
  m.stopMusic();
  EXPECT_FALSE(m.hasMusic());

  // A looping stream with nothing in it ends instead of spinning.
  m.playMusicStream(std::make_unique<ConstantStream>(44100, 0, 0.25f), true);
  EXPECT_EQ(audibleFrames(m, 100), 0);
  EXPECT_FALSE(m.hasMusic());
}

}  // namespace
