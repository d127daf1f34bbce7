/*
 * Forwards music and effect requests to the current device, first turning an asset name into a
 * file path where something is to be played. The device holds the playback state; kept here are
 * the volumes as last set and the next effect id. The constructor and setDevice both leave a
 * device in place, so the calls go through it with no null check.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>

#include "engine/assets/asset_pack.h"

namespace eng {

AudioEngine& AudioEngine::instance() {
  static AudioEngine e;
  return e;
}

AudioEngine::AudioEngine() : device_(std::make_unique<NullAudioDevice>()) {}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
  nextId_ = 1;  // a new device knows none of the old ids
}

namespace {
std::string pathOf(const std::string& name) {
  return AssetPack::instance().resolve(name).value_or("");
}
}  // namespace

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
  device_->playMusic(name, pathOf(name), loop);
}
void AudioEngine::stopBackgroundMusic() {
  device_->stopMusic();
}
void AudioEngine::pauseBackgroundMusic() {
  device_->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
  device_->resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
  return device_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
  // 1.5 is stored and sent as 1.0, so the getter reports what the device was given.
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  device_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                 float gain) {
  // The id is used up even when the name resolves to no file.
  unsigned id = nextId_++;
  device_->playEffect(id, name, pathOf(name), loop, pitch, pan, gain);
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  device_->stopEffect(id);
}
void AudioEngine::stopAllEffects() {
  device_->stopAllEffects();
}
void AudioEngine::pauseAllEffects() {
  device_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
  device_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
  device_->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
