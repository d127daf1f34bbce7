/*
 * Plays sound through an SDL device whose callback pulls frames from one Mixer, while calls from
 * the game change that mixer under Lock. Effects are decoded on the calling thread through a
 * cache; music goes to the loader, which answers on its own thread through musicOpened. A rising
 * request number ties the two ends together: playMusic and stopMusic raise it, so an answer to an
 * older request is dropped. A pause made while a file is still opening is remembered and applied
 * when the music arrives.
 */
#include "platform/desktop/sdl_audio_device.h"

#include <SDL.h>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "platform/desktop/sound_decoder.h"

namespace plat {

/// Holds the audio callback and the music loader off while the mixer changes.
class SdlAudioDevice::Lock {
 public:
  // The mutex is taken before the device lock and released after it, as the destructor's body runs
  // before mutex_ is destroyed. With no device, the mutex alone still keeps the loader out.
  explicit Lock(const SdlAudioDevice& d) : mutex_(d.mutex_), device_(d.device_) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::lock_guard<std::mutex> mutex_;
  std::uint32_t device_;
};

SdlAudioDevice::SdlAudioDevice(MusicLoader::Open openMusic)
    : loader_(std::make_unique<MusicLoader>(
          std::move(openMusic),
          [this](std::uint64_t id, OpenedMusic music) { musicOpened(id, std::move(music)); })) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      eng::logWarning(std::string("no sound output: ") + SDL_GetError());
      return;
    }
    ownsAudioSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms per callback
  want.callback = &SdlAudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes to the format are allowed, so the callback can count on stereo floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
  if (device_ == 0) {
    eng::logWarning(std::string("no sound output: ") + SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Goes first, while the device is still open: musicOpened may be running and locks the device by
  // its id.
  loader_.reset();  // it may be handing music over
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  // A frame is two floats, 8 bytes: 8192 bytes make 1024 frames. SDL holds the device lock during
  // the callback, so no Lock is taken here.
  const int frames = len / static_cast<int>(sizeof(float) * 2);
  dev->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

std::shared_ptr<const SoundData> SdlAudioDevice::load(const std::string& path) {
  if (path.empty()) return nullptr;
  auto found = cache_.find(path);
  if (found != cache_.end()) return found->second;
  std::shared_ptr<const SoundData> sound;
  if (auto decoded = decodeSoundFile(path))
    sound = std::make_shared<const SoundData>(std::move(*decoded));
  else
    eng::logWarning("cannot decode sound " + path);
  cache_.emplace(path, sound);  // a bad file is tried once
  return sound;
}

void SdlAudioDevice::playMusic(const std::string&, const std::string& path, bool loop) {
  reportMusicFailures();
  Lock lock(*this);
  mixer_.stopMusic();
  ++musicRequest_;
  musicLoop_ = loop;
  musicPaused_ = false;
  // Lock is still held, so a quick answer waits in musicOpened until musicLoading_ is set. A path
  // that request refuses leaves it false, or isMusicPlaying would stay true for music that never
  // comes.
  musicLoading_ = !path.empty() && loader_->request(musicRequest_, path);
}

void SdlAudioDevice::musicOpened(std::uint64_t id, OpenedMusic music) {
  Lock lock(*this);
  // With A asked for as request 1 and B as 2, A's late answer stops here and B's is still awaited.
  if (id != musicRequest_) return;  // stopped or replaced meanwhile
  musicLoading_ = false;
  // MP3 music is decoded as it plays, in the audio callback, a piece at a time.
  if (music.stream) {
    mixer_.playMusicStream(std::move(music.stream), musicLoop_);
  } else {
    mixer_.playMusic(std::move(music.sound), musicLoop_);
  }
  if (musicPaused_) mixer_.pauseMusic();
}

void SdlAudioDevice::reportMusicFailures() const {
  for (const std::string& path : loader_->takeFailures()) {
    eng::logWarning("cannot play the music " + path + ": not a sound file this device reads");
  }
}

void SdlAudioDevice::stopMusic() {
  Lock lock(*this);
  ++musicRequest_;
  musicLoading_ = musicPaused_ = false;
  mixer_.stopMusic();
}

void SdlAudioDevice::pauseMusic() {
  Lock lock(*this);
  musicPaused_ = true;
  mixer_.pauseMusic();
}

void SdlAudioDevice::resumeMusic() {
  Lock lock(*this);
  musicPaused_ = false;
  mixer_.resumeMusic();
}

bool SdlAudioDevice::isMusicPlaying() const {
  reportMusicFailures();
  Lock lock(*this);
  return musicLoading_ || mixer_.hasMusic();
}

void SdlAudioDevice::setMusicVolume(float volume) {
  Lock lock(*this);
  mixer_.setMusicVolume(volume);
}

void SdlAudioDevice::playEffect(unsigned id, const std::string&, const std::string& path, bool loop,
                                float pitch, float pan, float gain) {
  // Decoded before Lock is taken, so a long file does not hold up the audio callback.
  auto sound = load(path);
  if (!sound) return;
  Lock lock(*this);
  mixer_.playEffect(id, std::move(sound), loop, pitch, pan, gain);
}

void SdlAudioDevice::stopEffect(unsigned id) {
  Lock lock(*this);
  mixer_.stopEffect(id);
}

void SdlAudioDevice::stopAllEffects() {
  Lock lock(*this);
  mixer_.stopAllEffects();
}

void SdlAudioDevice::pauseAllEffects() {
  Lock lock(*this);
  mixer_.pauseAllEffects();
}

void SdlAudioDevice::resumeAllEffects() {
  Lock lock(*this);
  mixer_.resumeAllEffects();
}

void SdlAudioDevice::setEffectsVolume(float volume) {
  Lock lock(*this);
  mixer_.setEffectsVolume(volume);
}

}  // namespace plat
