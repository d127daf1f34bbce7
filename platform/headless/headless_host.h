// The headless host: a virtual clock of 1/60 s frames, scripted touches and keys, a recording
// audio device and a recording bridge. Tests and the replay tool drive the game through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/geometry.h"

namespace plat {

/// The screen sides a headless run takes, in pixels (the command line's --window, the JNI host's
/// play); a screenshot of the largest screen is 256 MB of pixels.
constexpr int kMinScreenSide = 16, kMaxScreenSide = 8192;

/// One thing the game asked the audio engine to do.
struct AudioEvent {
  enum class Kind {
    Music,
    MusicStop,
    MusicPause,
    MusicResume,
    MusicVolume,
    Effect,
    EffectStop,
    StopAll,
    PauseAll,
    ResumeAll,
    EffectsVolume
  };
  Kind kind;
  std::string name;  // sound asset name (Music, Effect)
  unsigned id = 0;   // effect id (Effect, EffectStop)
  bool loop = false;
  float value = 0;  // volumes
  double time = 0;  // game time of the call
};

class RecordingAudioDevice : public eng::AudioDevice {
 public:
  std::vector<AudioEvent> events;
  /// Called for every event as it is recorded (the replay log).
  std::function<void(const AudioEvent&)> onEvent;
  /// Names of the effects played, in order.
  std::vector<std::string> effectNames() const;
  bool musicPlaying = false;
  std::string music;
  float musicVolume = 1, effectsVolume = 1;

  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override { return musicPlaying; }
  void setMusicVolume(float v) override;
  void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                  float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float v) override;

 private:
  void record(AudioEvent e);
};

/// One call through the static-method bridge.
struct BridgeCall {
  std::string classPath, name, signature;
  std::vector<int> args;
  bool found;
  double time;
};

class HeadlessHost {
 public:
  /// Takes over the engine's singletons: a view of `window` pixels, the recording audio device,
  /// an empty bridge registry observed into `calls()`. The destructor resets them.
  explicit HeadlessHost(eng::Size window = {768, 1024});
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  /// Runs the game's entry hook and launch handler, as a phone would at start.
  bool launch();

  /// One frame of 1/60 s.
  void tick();
  /// Whole frames covering `seconds` (rounded to the nearest frame).
  void advance(double seconds);
  double time() const;

  // Touches in design points (origin bottom left); converted to view pixels like a screen's.
  void touchDown(eng::Vec2 design, int id = 0);
  void touchMove(eng::Vec2 design, int id = 0);
  void touchUp(int id = 0);
  void touchCancel(int id = 0);
  /// down, one frame, up at the same place.
  void tap(eng::Vec2 design, int id = 0);
  /// `steps` moves on the line from the last point to `to`, one frame each.
  void drag(eng::Vec2 to, int steps, int id = 0);
  // The same in view pixels (origin top left).
  void touchDownPx(eng::Vec2 px, int id = 0);
  void touchMovePx(eng::Vec2 px, int id = 0);

  /// The back key pressed and released.
  void back();
  void background();
  void foreground();

  RecordingAudioDevice& audio() { return *audio_; }
  const std::vector<BridgeCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  /// Names of the bridge methods called, in order.
  std::vector<std::string> callNames() const;
  /// Extra observer for bridge calls (the replay log).
  std::function<void(const BridgeCall&)> onCall;
  eng::Vec2 lastPoint(int id = 0) const;

 private:
  eng::Vec2 toPx(eng::Vec2 design) const;
  RecordingAudioDevice* audio_;
  std::vector<BridgeCall> calls_;
  std::vector<std::pair<int, eng::Vec2>> last_;
};

}  // namespace plat
