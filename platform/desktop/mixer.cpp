/*
 * Mixes one music voice and up to 32 effect voices into interleaved stereo floats. Starting a
 * sound turns its rate, and for effects the pitch, into a step through the source; mix() then
 * moves each voice by that step per output frame, blends neighbouring frames and adds the result
 * to the buffer. Music may instead be a stream, decoded piece by piece into a small window while
 * it plays. Voices that reach their end are removed during mix(), so calls that change them must
 * not overlap it.
 */
#include "platform/desktop/mixer.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// The finite check comes first because std::clamp lets NaN through, and one NaN volume would spoil
// the whole mix.
float clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
constexpr std::size_t kStreamPiece = 4096;  // frames a streamed voice decodes at a time
}  // namespace

void Mixer::playMusic(std::shared_ptr<const SoundData> sound, bool loop) {
  music_.reset();
  musicPaused_ = false;
  // Old music has already stopped by now, even if the new sound is refused. An empty one must be,
  // as render() would wrap by a length of zero.
  if (!sound || sound->frames() == 0) return;
  Voice v;
  v.sound = std::move(sound);
  // A 22050 Hz sound gets a step of 0.5, so each source frame lasts two output frames.
  v.step = static_cast<double>(v.sound->rate) / kRate;
  v.loop = loop;
  music_ = std::move(v);
}

void Mixer::playMusicStream(std::unique_ptr<SoundStream> stream, bool loop) {
  music_.reset();
  musicPaused_ = false;
  // A rate of zero or less would give a step that never moves forward.
  if (!stream || stream->rate() <= 0) return;
  Voice v;
  v.step = static_cast<double>(stream->rate()) / kRate;
  v.stream = std::move(stream);
  v.loop = loop;
  // Counted in floats, this is room for 8192 frames. A refill keeps at most one old frame and adds
  // 4096, so the window does not reallocate during mix().
  v.window.reserve(kStreamPiece * 4);
  music_ = std::move(v);
}

void Mixer::stopMusic() {
  music_.reset();
  musicPaused_ = false;
}

void Mixer::setMusicVolume(float volume) {
  musicVolume_ = clamp01(volume);
}

void Mixer::playEffect(unsigned id, std::shared_ptr<const SoundData> sound, bool loop, float pitch,
                       float pan, float gain) {
  if (!sound || sound->frames() == 0) return;
  if (effects_.size() >= kMaxEffects) {
    // Effects stand in starting order, so the first one without a loop is the oldest. If all 32
    // loop, the oldest loop goes.
    auto oldest =
        std::find_if(effects_.begin(), effects_.end(), [](const Voice& v) { return !v.loop; });
    effects_.erase(oldest != effects_.end() ? oldest : effects_.begin());
  }
  Voice v;
  v.id = id;
  v.sound = std::move(sound);
  if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
  // Pitch scales the step: a 22050 Hz sound at pitch 2 moves 1.0 frame at a time.
  v.step = static_cast<double>(v.sound->rate) / kRate * std::clamp(pitch, 0.25f, 4.0f);
  if (!std::isfinite(pan)) pan = 0;
  pan = std::clamp(pan, -1.0f, 1.0f);
  if (!std::isfinite(gain)) gain = 0;
  gain = std::clamp(gain, 0.0f, 4.0f);
  // Balance: the centre keeps both sides at full level; a side pan fades the other side out.
  v.left = gain * std::min(1.0f, 1 - pan);
  // Pan 0.5 halves the left side and leaves the right at full gain.
  v.right = gain * std::min(1.0f, 1 + pan);
  v.loop = loop;
  effects_.push_back(std::move(v));
}

void Mixer::stopEffect(unsigned id) {
  // Ids are not checked for duplicates when started, so every effect with this id stops.
  std::erase_if(effects_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::pauseAllEffects() {
  // Marks only the effects present now; one started later plays at once.
  for (auto& v : effects_) v.paused = true;
}

void Mixer::resumeAllEffects() {
  for (auto& v : effects_) v.paused = false;
}

void Mixer::setEffectsVolume(float volume) {
  effectsVolume_ = clamp01(volume);
}

bool Mixer::render(Voice& v, float* out, int frames, float volume) {
  const float* s = v.sound->samples.data();
  const std::size_t n = v.sound->frames();
  const auto length = static_cast<double>(n);
  const float gl = v.left * volume, gr = v.right * volume;
  for (int i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.loop) return false;
      // fmod keeps the overshoot and copes with steps longer than the sound: position 4 in 3
      // frames becomes 1.
      v.position = std::fmod(v.position, length);
    }
    const auto at = static_cast<std::size_t>(v.position);
    const auto frac = static_cast<float>(v.position - static_cast<double>(at));
    std::size_t next = at + 1;
    // The last frame blends into the first in a loop, which avoids a click at the seam; a one-shot
    // holds it.
    if (next >= n) next = v.loop ? 0 : at;
    const float l = s[at * 2] + (s[next * 2] - s[at * 2]) * frac;
    const float r = s[at * 2 + 1] + (s[next * 2 + 1] - s[at * 2 + 1]) * frac;
    out[i * 2] += l * gl;
    out[i * 2 + 1] += r * gr;
    v.position += v.step;
  }
  return v.loop || v.position < length;
}

void Mixer::refill(Voice& v) {
  // Frames before the one being played are done with.
  const auto done = static_cast<std::size_t>(v.position);
  // Position and window shift together, so the same point keeps playing. At 4095.5 of 4096 frames,
  // 4095 are dropped and the position becomes 0.5; the frame kept is blended with the first new
  // one, also across a loop.
  const std::size_t drop = std::min(done, v.window.size() / 2);
  v.window.erase(v.window.begin(), v.window.begin() + static_cast<std::ptrdiff_t>(drop * 2));
  v.position -= static_cast<double>(drop);
  const std::size_t old = v.window.size();
  v.window.resize(old + kStreamPiece * 2);
  std::size_t got = v.stream->read(v.window.data() + old, kStreamPiece);
  if (got == 0 && v.loop && v.stream->rewind())
    got = v.stream->read(v.window.data() + old, kStreamPiece);
  v.window.resize(old + got * 2);
  if (got == 0) v.streamEnded = true;  // also a loop that yields nothing: it cannot spin
}

bool Mixer::renderStream(Voice& v, float* out, int frames, float volume) {
  const float gl = v.left * volume, gr = v.right * volume;
  for (int i = 0; i < frames; ++i) {
    auto at = static_cast<std::size_t>(v.position);
    // Refills while the next frame is still missing, since blending needs two. After the stream's
    // end the last frame blends with itself.
    if (at + 1 >= v.window.size() / 2 && !v.streamEnded) {
      refill(v);
      at = static_cast<std::size_t>(v.position);
    }
    const std::size_t have = v.window.size() / 2;
    if (at >= have) return false;  // played to its end
    const std::size_t next = at + 1 < have ? at + 1 : at;
    const float* s = v.window.data();
    const auto frac = static_cast<float>(v.position - static_cast<double>(at));
    out[i * 2] += (s[at * 2] + (s[next * 2] - s[at * 2]) * frac) * gl;
    out[i * 2 + 1] += (s[at * 2 + 1] + (s[next * 2 + 1] - s[at * 2 + 1]) * frac) * gr;
    v.position += v.step;
  }
  return true;
}

void Mixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  if (music_ && !musicPaused_ &&
      !(music_->stream ? renderStream(*music_, out, frames, musicVolume_)
                       : render(*music_, out, frames, musicVolume_)))
    music_.reset();
  // A paused effect is kept without being rendered, so its position stands still.
  std::erase_if(effects_,
                [&](Voice& v) { return !v.paused && !render(v, out, frames, effectsVolume_); });
  // Clamped only after all voices are added: 0.8 and 0.7 sum to 1.5 and leave as 1.
  for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * 2; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace plat
