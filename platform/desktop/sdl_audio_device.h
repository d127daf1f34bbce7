// Real sound on the desktop: an AudioDevice that decodes sounds (cached by path) and mixes them
// in SDL's audio callback at 44.1 kHz stereo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_device.h"
#include "platform/desktop/mixer.h"

namespace plat {

class SdlAudioDevice : public eng::AudioDevice {
 public:
  /// Opens the default output; without one it stays silent but keeps its state.
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  /// True if an output device was opened.
  bool isOpen() const { return device_ != 0; }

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

 private:
  class Lock;
  static void callback(void* self, std::uint8_t* stream, int len);
  /// The decoded sound at `path`, from the cache; null if missing or unreadable.
  std::shared_ptr<const SoundData> load(const std::string& path);
  /// An MP3 file as a stream; null for other formats or an unreadable file.
  static std::unique_ptr<SoundStream> openMp3Stream(const std::string& path);

  std::uint32_t device_ = 0;
  bool ownsAudioSubsystem_ = false;
  Mixer mixer_;
  std::unordered_map<std::string, std::shared_ptr<const SoundData>> cache_;
};

}  // namespace plat
