// Real sound on the desktop: an AudioDevice that decodes sounds (cached by path) and mixes them
// in SDL's audio callback at 44.1 kHz stereo. Music files are opened off the calling thread
// (MusicLoader); music counts as playing from the request on, and a file that is no music is
// tried once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_device.h"
#include "platform/desktop/mixer.h"
#include "platform/desktop/music_loader.h"

namespace plat {

class SdlAudioDevice : public eng::AudioDevice {
 public:
  /// Opens the default output; without one it stays silent but keeps its state. `openMusic`
  /// opens music files (on the loader's thread).
  explicit SdlAudioDevice(MusicLoader::Open openMusic = openMusicFile);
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
  /// On the loader's thread: plays what music request `id` opened, unless another came since.
  void musicOpened(std::uint64_t id, OpenedMusic music);
  /// Warns once about each music file found to be no music.
  void reportMusicFailures() const;

  std::uint32_t device_ = 0;
  bool ownsAudioSubsystem_ = false;
  // With the audio callback's lock, guards the mixer and the music state against the loader.
  mutable std::mutex mutex_;
  Mixer mixer_;
  std::uint64_t musicRequest_ = 0;  // the request the music comes from
  bool musicLoop_ = false, musicPaused_ = false, musicLoading_ = false;
  std::unordered_map<std::string, std::shared_ptr<const SoundData>> cache_;
  std::unique_ptr<MusicLoader> loader_;
};

}  // namespace plat
