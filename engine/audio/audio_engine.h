// AudioEngine: background music and sound effects, forwarded to the host's AudioDevice.
// A missing sound plays nothing; effect ids count up from 1 on each device.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace eng {

class AudioEngine {
 public:
  static AudioEngine& instance();
  /// The engine keeps the device; null restores the silent device. Effect ids start again.
  void setDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }

  void playBackgroundMusic(const std::string& name, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  /// 0..1; values outside are clamped.
  void setBackgroundMusicVolume(float v);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  /// pitch 1.0, pan 0.0 (-1 left .. 1 right), gain 1.0 are the usual. Returns the effect id.
  unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  /// Values above 1.0 are clamped to 1.0 (and below 0 to 0).
  void setEffectsVolume(float v);
  float getEffectsVolume() const { return effectsVolume_; }

 private:
  AudioEngine();
  std::unique_ptr<AudioDevice> device_;
  unsigned nextId_ = 1;
  float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace eng
