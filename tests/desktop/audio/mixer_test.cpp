// The desktop mixer: playback speed and length, pan and gain, volumes, clamping, loops, pausing
// and the end of one-shot music.
#include "platform/desktop/mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using plat::Mixer;
using plat::SoundData;

// Samples are interleaved stereo, two per frame, with the same value in both channels. A constant
// level makes the expected output plain arithmetic.
std::shared_ptr<const SoundData> constant(int rate, std::size_t frames, float value) {
  auto s = std::make_shared<SoundData>();
  s->rate = rate;
  s->samples.assign(frames * 2, value);
  return s;
}

/// Output frames until the mixer goes quiet (both channels zero), up to `limit`.
int audibleFrames(Mixer& m, int limit) {
  std::vector<float> out(static_cast<std::size_t>(limit) * 2);
  // The mixer moves on by the full `limit`, even when the sound ends earlier. Silent gaps before
  // the last audible frame are counted too.
  m.mix(out.data(), limit);
  int n = 0;
  for (int i = 0; i < limit; ++i)
    if (out[i * 2] != 0 || out[i * 2 + 1] != 0) n = i + 1;
  return n;
}

// Mixes four frames and returns the first, so playback is four frames further on afterwards.
std::pair<float, float> firstFrame(Mixer& m) {
  float out[2 * 4];
  m.mix(out, 4);
  return {out[0], out[1]};
}

TEST(Mixer, PitchAndSourceRateSetTheLengthOfAOneShot) {
  struct Case {
    int rate;
    float pitch;
    int frames;  // at 44.1 kHz
  };
  // The expected length is 1000 * 44100 / (rate * pitch): 22050 Hz at pitch 1 gives 2000 frames,
  // 44100 Hz at pitch 2 gives 500.
  const Case cases[] = {{44100, 1, 1000}, {22050, 1, 2000}, {44100, 2, 500}, {44100, 0.5f, 2000}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rate << " Hz at pitch " << k.pitch);
    Mixer m;
    m.playEffect(1, constant(k.rate, 1000, 0.5f), false, k.pitch, 0, 1);
    // The limit of 5000 lies well past the longest case, so the end of the sound falls inside the
    // mix. Two frames of slack allow for resampling at the edge.
    EXPECT_NEAR(audibleFrames(m, 5000), k.frames, 2);
    EXPECT_EQ(m.effectCount(), 0u) << "a finished one-shot is dropped";
  }
}

TEST(Mixer, PanGainAndVolumeShapeTheLevels) {
  struct Case {
    const char* what;
    float pan, gain, effectsVolume;
    float left, right;
  };
  // The source level is 0.5. Panning lowers the far side and leaves the near one alone: pan 0.5
  // gives 0.5 * (1 - 0.5) = 0.25 on the left and 0.5 on the right. A gain of 4 would give 2 and is
  // cut to 1.
  const Case cases[] = {
      {"centre", 0, 1, 1, 0.5f, 0.5f},
      {"hard left", -1, 1, 1, 0.5f, 0},
      {"hard right", 1, 1, 1, 0, 0.5f},
      {"half right", 0.5f, 1, 1, 0.25f, 0.5f},
      {"gain", 0, 1.5f, 1, 0.75f, 0.75f},
      {"effects volume", 0, 1, 0.5f, 0.25f, 0.25f},
      {"effects volume above one counts as one", 0, 1, 3, 0.5f, 0.5f},
      {"loud sums are clamped", 0, 4, 1, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Mixer m;
    m.setEffectsVolume(k.effectsVolume);
    m.playEffect(1, constant(44100, 100, 0.5f), false, 1, k.pan, k.gain);
    auto [l, r] = firstFrame(m);
    EXPECT_FLOAT_EQ(l, k.left);
    EXPECT_FLOAT_EQ(r, k.right);
  }
}

TEST(Mixer, LoopsRunUntilStoppedAndPauseKeepsThePlace) {
  Mixer m;
  m.playEffect(7, constant(44100, 100, 0.25f), true, 1, 0, 1);
  m.playEffect(8, constant(44100, 300, 0.5f), false, 1, 0, 1);
  EXPECT_EQ(audibleFrames(m, 200), 200);
  m.pauseAllEffects();
  // Had the pause let time run on, these 200 frames would have used up the one-shot's last 100.
  EXPECT_EQ(audibleFrames(m, 200), 0);
  m.resumeAllEffects();
  auto [l, r] = firstFrame(m);  // the one-shot still has 100 frames left
  // Both sounds add up: 0.25 from the loop and 0.5 from the one-shot.
  EXPECT_FLOAT_EQ(l, 0.75f);
  EXPECT_EQ(audibleFrames(m, 1000), 1000) << "the loop goes on after the one-shot ends";
  // The loop is the one left; the finished one-shot no longer counts.
  EXPECT_EQ(m.effectCount(), 1u);
  m.stopEffect(7);
  EXPECT_EQ(audibleFrames(m, 100), 0);
}

TEST(Mixer, OneShotMusicEndsAndLoopingMusicStaysUntilStopped) {
  Mixer m;
  m.playMusic(constant(44100, 100, 0.5f), false);
  m.setMusicVolume(0.5f);
  EXPECT_TRUE(m.hasMusic());
  // The volume was set after the music began and still applies: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(firstFrame(m).first, 0.25f);
  // Called just to run past the 96 frames that are left; the count does not matter.
  audibleFrames(m, 200);
  EXPECT_FALSE(m.hasMusic());

  m.playMusic(constant(44100, 100, 0.5f), true);
  m.pauseMusic();
  EXPECT_EQ(audibleFrames(m, 500), 0);
  EXPECT_TRUE(m.hasMusic()) << "paused music counts as playing";
  m.resumeMusic();
  // The clip has 100 frames, so 500 audible ones need it to start over several times.
  EXPECT_EQ(audibleFrames(m, 500), 500);
  m.stopMusic();
  EXPECT_FALSE(m.hasMusic());
  m.playMusic(nullptr, true);
  EXPECT_FALSE(m.hasMusic()) << "a missing sound plays nothing";
}

}  // namespace
