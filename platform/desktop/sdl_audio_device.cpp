/*
 * Plays music and effects through an SDL output device whose callback pulls mixed frames from
 * mixer_. SDL runs callback() on its own thread, so the public methods touch mixer_ only while
 * holding a Lock. Reading files and the first decoding come before the lock, which keeps slow work
 * from stalling the sound. Effects and whole-decoded music pass through load() and cache_, while
 * MP3 music gets a new stream at each play.
 */
#include "platform/desktop/sdl_audio_device.h"

#include <SDL.h>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "platform/desktop/mp3_stream.h"
#include "platform/desktop/sound_decoder.h"

namespace plat {

/// Holds the audio callback off while the mixer changes.
class SdlAudioDevice::Lock {
 public:
  explicit Lock(std::uint32_t device) : device_(device) {
    // Device 0 means none was opened: no callback runs then, so there is nothing to hold off and
    // the mixer can still be updated.
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::uint32_t device_;
};

SdlAudioDevice::SdlAudioDevice() {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      eng::logWarning(std::string("no sound output: ") + SDL_GetError());
      return;
    }
    // Remembered so that the destructor gives back only the SDL reference taken here, not one held
    // by other code.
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
  // The last argument allows no changes to the format, so callback() gets stereo floats at
  // Mixer::kRate, as its cast and frame count require.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
  if (device_ == 0) {
    eng::logWarning(std::string("no sound output: ") + SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing the device ends the callbacks, and has to come before mixer_ is destroyed after this
  // body.
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float) * 2);
  dev->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

// Null sends playMusic() on to load(), which reads the file again and logs a warning if it cannot
// be decoded.
std::unique_ptr<SoundStream> SdlAudioDevice::openMp3Stream(const std::string& path) {
  if (path.empty()) return nullptr;
  std::optional<std::string> read = eng::AssetPack::readFile(path);
  if (!read) return nullptr;
  std::string bytes = std::move(*read);
  const bool wav = bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0;
  const bool ogg = bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
  if (wav || ogg) return nullptr;  // decoded whole, as effects are
  return Mp3Stream::open(std::move(bytes));
}

std::shared_ptr<const SoundData> SdlAudioDevice::load(const std::string& path) {
  if (path.empty()) return nullptr;
  auto found = cache_.find(path);
  // May be null: failures are cached too. cache_ needs no Lock because the audio callback never
  // touches it.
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
  // MP3 music is decoded as it plays, in the audio callback, a piece at a time.
  if (auto stream = openMp3Stream(path)) {
    Lock lock(device_);
    mixer_.playMusicStream(std::move(stream), loop);
    return;
  }
  auto sound = load(path);  // decoding happens outside the lock
  Lock lock(device_);
  mixer_.playMusic(std::move(sound), loop);
}

void SdlAudioDevice::stopMusic() {
  Lock lock(device_);
  mixer_.stopMusic();
}

void SdlAudioDevice::pauseMusic() {
  Lock lock(device_);
  mixer_.pauseMusic();
}

void SdlAudioDevice::resumeMusic() {
  Lock lock(device_);
  mixer_.resumeMusic();
}

bool SdlAudioDevice::isMusicPlaying() const {
  Lock lock(device_);
  return mixer_.hasMusic();
}

void SdlAudioDevice::setMusicVolume(float volume) {
  Lock lock(device_);
  mixer_.setMusicVolume(volume);
}

void SdlAudioDevice::playEffect(unsigned id, const std::string&, const std::string& path, bool loop,
                                float pitch, float pan, float gain) {
  // Loaded before the lock, since a first use decodes the whole file. On failure the mixer is left
  // as it was.
  auto sound = load(path);
  if (!sound) return;
  Lock lock(device_);
  mixer_.playEffect(id, std::move(sound), loop, pitch, pan, gain);
}

void SdlAudioDevice::stopEffect(unsigned id) {
  Lock lock(device_);
  mixer_.stopEffect(id);
}

void SdlAudioDevice::stopAllEffects() {
  Lock lock(device_);
  mixer_.stopAllEffects();
}

void SdlAudioDevice::pauseAllEffects() {
  Lock lock(device_);
  mixer_.pauseAllEffects();
}

void SdlAudioDevice::resumeAllEffects() {
  Lock lock(device_);
  mixer_.resumeAllEffects();
}

void SdlAudioDevice::setEffectsVolume(float volume) {
  Lock lock(device_);
  mixer_.setEffectsVolume(volume);
}

}  // namespace plat
