// WebAudioDevice: the browser's Web Audio API behind the engine's AudioDevice. The browser
// decodes each sound (MP3, WAV, OGG) once from the asset bytes; playback lives in JavaScript.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/audio/audio_device.h"

namespace plat {

class WebAudioDevice : public eng::AudioDevice {
 public:
  /// Creates the page's AudioContext (suspended until the first touch resumes it).
  WebAudioDevice();
  ~WebAudioDevice() override;
  /// The AudioDevice calls: music (one voice) and effects (by id), volumes 0..1, pitch as the
  /// playback rate (1.0 usual), pan -1..1; a sound that cannot be read or decoded plays nothing.
  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;
  void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                  float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;

  /// Page hidden: the context is suspended (true) or resumed again (false).
  static void setSuspended(bool suspended);
  /// More assets arrived (the page streams them): music asked for before its file was there
  /// starts now if it is.
  static void assetsArrived();

 private:
  /// Music asked for while its file is not there yet.
  struct WaitingMusic {
    std::string name;
    bool loop = false, paused = false;
  };
  /// Hands the file's bytes to the browser's decoder once; false if the file cannot be read.
  bool load(const std::string& path);
  std::set<std::string> loaded_, unreadable_;
  std::optional<WaitingMusic> waiting_;
};

}  // namespace plat
