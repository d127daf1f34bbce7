// The desktop sound mixer: decoded sounds (stereo float) mixed into one 44.1 kHz stereo stream,
// with a music voice and effect voices that loop, change pitch, pan and gain.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

/// A decoded sound: interleaved stereo frames (left, right) in -1..1 at `rate` Hz.
struct SoundData {
  /// Hz; 44100 or 22050 are usual.
  int rate = 44100;
  /// left, right, left, right, ...
  std::vector<float> samples;
  /// Stereo frames.
  std::size_t frames() const { return samples.size() / 2; }
};

/// Sound decoded while it plays (music): the mixer pulls frames from it in the audio callback.
class SoundStream {
 public:
  virtual ~SoundStream() = default;
  /// Hz of the frames read; 44100 or 22050 are usual.
  virtual int rate() const = 0;
  /// Up to `frames` stereo frames (interleaved) into `out`; fewer only at the end.
  virtual std::size_t read(float* out, std::size_t frames) = 0;
  /// Back to the start (loops); false if it cannot.
  virtual bool rewind() = 0;
};

/// Not thread-safe: the owner serialises calls with the audio callback.
class Mixer {
 public:
  /// Output rate in Hz.
  static constexpr int kRate = 44100;
  /// Effects playing at once; the oldest one-shot makes way beyond this.
  static constexpr std::size_t kMaxEffects = 32;

  /// Replaces the music; null plays nothing.
  void playMusic(std::shared_ptr<const SoundData> sound, bool loop);
  /// Replaces the music with one decoded as it plays; null plays nothing.
  void playMusicStream(std::unique_ptr<SoundStream> stream, bool loop);
  void stopMusic();
  /// Silences the music where it is; resumeMusic() goes on from there.
  void pauseMusic() { musicPaused_ = true; }
  void resumeMusic() { musicPaused_ = false; }
  /// True while music is loaded: from play (paused too) until stop or the end of a one-shot.
  bool hasMusic() const { return music_.has_value(); }
  /// 0..1.
  void setMusicVolume(float volume);

  /// pitch 1 is the recorded speed (0.25..4), pan -1 left .. 1 right, gain 1 unchanged (0..4).
  void playEffect(unsigned id, std::shared_ptr<const SoundData> sound, bool loop, float pitch,
                  float pan, float gain);
  /// Stops the effect started with `id` (nothing if it has ended).
  void stopEffect(unsigned id);
  void stopAllEffects() { effects_.clear(); }
  /// Paused effects keep their place until resumed.
  void pauseAllEffects();
  void resumeAllEffects();
  /// 0..1 (values above 1 count as 1).
  void setEffectsVolume(float volume);
  /// Effects playing or paused.
  std::size_t effectCount() const { return effects_.size(); }

  /// Writes `frames` stereo frames (interleaved, clamped to -1..1) into `out`.
  void mix(float* out, int frames);

 private:
  struct Voice {
    unsigned id = 0;
    std::shared_ptr<const SoundData> sound;
    double position = 0;  // in source frames
    double step = 1;      // source frames per output frame
    float left = 1, right = 1;
    bool loop = false, paused = false;
    std::shared_ptr<SoundStream> stream;  // music decoded as it plays, instead of `sound`
    std::vector<float> window;            // its decoded frames from floor(position) on
    bool streamEnded = false;
  };
  /// Adds the voice into `out`; false once a one-shot has played to its end.
  static bool render(Voice& v, float* out, int frames, float volume);
  static bool renderStream(Voice& v, float* out, int frames, float volume);
  /// Decodes the next piece of a streamed voice into its window (looping back at the end).
  static void refill(Voice& v);

  std::optional<Voice> music_;
  bool musicPaused_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  std::vector<Voice> effects_;
};

}  // namespace plat
