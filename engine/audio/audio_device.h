// AudioDevice: what a host provides to make sound (a mixer on desktop, Web Audio in the browser,
// a recorder in headless runs). Names are asset names; paths are resolved files ("" if missing).
#pragma once

#include <string>

namespace eng {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  /// True from play until stop (paused music counts as playing); false once a one-shot ends.
  virtual bool isMusicPlaying() const = 0;
  /// 0..1.
  virtual void setMusicVolume(float volume) = 0;
  virtual void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                          float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  /// 0..1 (the engine clamps).
  virtual void setEffectsVolume(float volume) = 0;
};

/// A device that plays nothing.
class NullAudioDevice : public AudioDevice {
 public:
  void playMusic(const std::string&, const std::string&, bool) override { playing_ = true; }
  void stopMusic() override { playing_ = false; }
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return playing_; }
  void setMusicVolume(float) override {}
  void playEffect(unsigned, const std::string&, const std::string&, bool, float, float,
                  float) override {}
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float) override {}

 private:
  bool playing_ = false;
};

}  // namespace eng
