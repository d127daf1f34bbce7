/*
 * Plays the engine's music and effects through Web Audio: the device class reads the files, while
 * the EM_JS functions keep buffers and voices in Module.tcAudio. On a sound's first use, load()
 * passes its bytes to the decoder and the promise is stored under the path; a voice waits on that
 * promise before it starts. So load() must come before a play call for the same path. Music asked
 * for with an empty path is kept in waiting_ until assetsArrived() can resolve its name.
 */
#include "platform/web/web_audio_device.h"

#include <emscripten.h>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"

// The JavaScript side keeps one state object on Module: the context, the two volume buses, the
// decoded buffers (promises, by path) and the playing voices. A voice remembers where it is so
// that pause and resume can restart it from the same place (a buffer source cannot pause).
// clang-format off
EM_JS(void, tc_audio_init, (), {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  // The page made the context while the program downloaded.
  var A = {ctx : Module.tcAudioContext || new Ctx(), buffers : {}, effects : {}, music : null};
  A.musicBus = A.ctx.createGain();
  A.effectsBus = A.ctx.createGain();
  A.musicBus.connect(A.ctx.destination);
  A.effectsBus.connect(A.ctx.destination);
  A.position = function(v) {
    var pos = v.offset;
    // Context time since the start, scaled by the rate: offset 2, started at 10, now 13, rate 1.5
    // gives 2 + 3 * 1.5 = 6.5 seconds into the buffer.
    if (!v.paused && v.src) pos += (A.ctx.currentTime - v.startedAt) * v.rate;
    return pos;
  };
  A.start = function(v, offset) {
    var src = A.ctx.createBufferSource();
    src.buffer = v.buffer;
    src.loop = v.loop;
    src.playbackRate.value = v.rate;
    src.connect(v.input);
    var dur = v.buffer.duration;
    // A loop's position counts on past its end, so a 10 second loop paused at 23 starts again at
    // 3.
    if (v.loop && dur > 0) offset = offset % dur;
    if (!v.loop && offset >= dur) {
      v.onDone();
      return;
    }
    src.onended = function() {
      // Halting clears v.src, so a source that was stopped or replaced cannot report the voice as
      // done.
      if (v.src === src && !v.paused) {
        v.src = null;
        v.onDone();
      }
    };
    src.start(0, offset);
    v.src = src;
    v.offset = offset;
    v.startedAt = A.ctx.currentTime;
    v.paused = false;
  };
  A.halt = function(v) {
    if (!v.src) return;
    var src = v.src;
    v.src = null;
    src.onended = null;
    try {
      src.stop();
    } catch (e) {
    }
    src.disconnect();
  };
  A.pause = function(v) {
    if (v.paused) return;
    // The position has to be read before the halt: without v.src it would come out as the old
    // offset.
    if (v.src) v.offset = A.position(v);
    A.halt(v);
    v.paused = true;
  };
  A.resume = function(v) {
    if (!v.paused) return;
    v.paused = false;
    // A voice paused while still decoding has no buffer yet; with paused cleared, the promise
    // callback starts it.
    if (v.buffer) A.start(v, v.offset);
  };
  // Starts a voice once its buffer is decoded, unless it was stopped meanwhile.
  A.voice = function(path, loop, rate, input, onDone) {
    var v = {
      buffer : null,
      loop : loop,
      rate : rate,
      input : input,
      onDone : onDone,
      src : null,
      offset : 0,
      startedAt : 0,
      paused : false,
      stopped : false
    };
    var p = A.buffers[path];
    if (!p) {
      // Marked stopped so that the callers do not keep a voice that can never start.
      v.stopped = true;
      return v;
    }
    // Promise callbacks run after the current code, so the caller has its voice stored before
    // onDone can compare against it.
    p.then(function(buf) {
      if (v.stopped) return;
      if (!buf) {
        v.stopped = true;
        onDone();
        return;
      }
      v.buffer = buf;
      if (v.paused) return;
      A.start(v, 0);
    });
    return v;
  };
  A.unlock = function() {
    A.unlocked = true;
    // While the page is hidden the touch is just remembered in A.unlocked; tc_audio_suspend
    // resumes the context when the page shows again.
    if (A.ctx.state !== 'running' && !A.hidden) A.ctx.resume();
  };
  Module.tcAudio = A;
});

// The bytes are copied out of the heap because decodeAudioData detaches the buffer it is given,
// and the caller's string is gone before decoding ends. A failure resolves to null instead of
// rejecting, which A.voice takes as a sound that is over at once.
EM_JS(void, tc_audio_load, (const char* path, const unsigned char* bytes, int size), {
  var A = Module.tcAudio;
  if (!A) return;
  var key = UTF8ToString(path);
  var copy = HEAPU8.slice(bytes, bytes + size).buffer;
  A.buffers[key] = new Promise(function(resolve) {
    // The callback form also works where decodeAudioData returns no promise.
    var r = A.ctx.decodeAudioData(
        copy, resolve, function() {
          console.warn('tinyclinic: the browser cannot decode ' + key);
          resolve(null);
        });
    if (r && r.catch) r.catch(function() { resolve(null); });
  });
});

EM_JS(void, tc_audio_play_music, (const char* path, int loop), {
  var A = Module.tcAudio;
  if (!A) return;
  if (A.music) {
    // The flag stops a voice that is still decoding, where halt finds no source to stop.
    A.music.stopped = true;
    A.halt(A.music);
  }
  var v = A.voice(
      UTF8ToString(path), !!loop, 1, A.musicBus, function() {
        if (A.music === v) A.music = null;
      });
  if (!v.stopped) A.music = v;
});

EM_JS(void, tc_audio_music, (int op), {
  // 0 stop, 1 pause, 2 resume
  var A = Module.tcAudio;
  if (!A || !A.music) return;
  var v = A.music;
  if (op === 0) {
    v.stopped = true;
    A.halt(v);
    A.music = null;
  } else if (op === 1)
    A.pause(v);
  else
    A.resume(v);
});

// Music that is paused or still decoding counts as playing; music waiting for its file does not.
EM_JS(int, tc_audio_music_playing, (), {
  var A = Module.tcAudio;
  return A && A.music ? 1 : 0;
});

EM_JS(void, tc_audio_volume, (int music, float volume), {
  var A = Module.tcAudio;
  if (!A) return;
  (music ? A.musicBus : A.effectsBus).gain.value = volume;
});

EM_JS(void, tc_audio_play_effect,
      (unsigned id, const char* path, int loop, float pitch, float pan, float gain), {
        var A = Module.tcAudio;
        if (!A) return;
        var g = A.ctx.createGain();
        g.gain.value = gain;
        var input = g;
        if (A.ctx.createStereoPanner) {
          var p = A.ctx.createStereoPanner();
          p.pan.value = Math.max(-1, Math.min(1, pan));
          g.connect(p);
          p.connect(A.effectsBus);
        } else {
          g.connect(A.effectsBus);
        }
        var v = A.voice(
            UTF8ToString(path), !!loop, pitch > 0 ? pitch : 1, input, function() {
              // The id may belong to a newer voice by now, which must stay.
              if (A.effects[id] === v) delete A.effects[id];
            });
        if (!v.stopped) A.effects[id] = v;
      });

EM_JS(void, tc_audio_effect, (unsigned id, int op), {
  // id 0 means every effect; op 0 stop, 1 pause, 2 resume
  var A = Module.tcAudio;
  if (!A) return;
  var ids = id ? [id] : Object.keys(A.effects);
  ids.forEach(function(k) {
    var v = A.effects[k];
    if (!v) return;
    if (op === 0) {
      v.stopped = true;
      A.halt(v);
      delete A.effects[k];
    } else if (op === 1)
      A.pause(v);
    else
      A.resume(v);
  });
});

EM_JS(void, tc_audio_suspend, (int suspended), {
  var A = Module.tcAudio;
  if (!A) return;
  A.hidden = !!suspended;
  // Back from hidden: resume what ran before (unlocked by a touch, or allowed to play without
  // one). A browser that wants a touch first refuses; the next touch unlocks it again.
  if (suspended) {
    if (A.ctx.state === 'running') A.ranBeforeHidden = true;
    // Suspending also stops currentTime, so the voices' positions do not run on while the page is
    // hidden.
    A.ctx.suspend();
  } else if (A.unlocked || A.ranBeforeHidden) {
    A.ranBeforeHidden = false;
    var p = A.ctx.resume();
    if (p && p.catch) p.catch(function() {});
  }
});
// clang-format on

namespace plat {

namespace {
WebAudioDevice* live = nullptr;  // the device the audio engine uses
}  // namespace

WebAudioDevice::WebAudioDevice() {
  tc_audio_init();
  live = this;
}

WebAudioDevice::~WebAudioDevice() {
  // A replacement may be constructed before the old device is destroyed; the old one must not
  // clear its pointer.
  if (live == this) live = nullptr;
}

void WebAudioDevice::assetsArrived() {
  if (!live || !live->waiting_) return;
  // A copy, since playMusic resets waiting_ before it is done with the name.
  const WaitingMusic music = *live->waiting_;
  const std::optional<std::string> path = eng::AssetPack::instance().resolve(music.name);
  if (!path) return;
  live->playMusic(music.name, *path, music.loop);
  // The new voice cannot start before this call returns, so music paused while waiting stays
  // silent until resumed.
  if (music.paused) live->pauseMusic();
}

// True means the bytes went to the decoder, not that they decoded. An unreadable path is
// remembered, so it is logged once and not read again; an empty path is not remembered and can be
// asked for later.
bool WebAudioDevice::load(const std::string& path) {
  if (path.empty() || unreadable_.count(path)) return false;
  if (loaded_.count(path)) return true;
  const std::optional<std::string> bytes = eng::AssetPack::readFile(path);
  if (!bytes || bytes->empty()) {
    unreadable_.insert(path);
    eng::logWarning("cannot read the sound " + path);
    return false;
  }
  tc_audio_load(path.c_str(), reinterpret_cast<const unsigned char*>(bytes->data()),
                static_cast<int>(bytes->size()));
  loaded_.insert(path);
  return true;
}

void WebAudioDevice::playMusic(const std::string& name, const std::string& path, bool loop) {
  waiting_.reset();
  if (!load(path)) {
    // The previous music stops even when the new one cannot start yet.
    tc_audio_music(0);
    if (path.empty()) waiting_ = WaitingMusic{name, loop, false};  // not arrived yet
    return;
  }
  tc_audio_play_music(path.c_str(), loop ? 1 : 0);
}
void WebAudioDevice::stopMusic() {
  waiting_.reset();
  tc_audio_music(0);
}
void WebAudioDevice::pauseMusic() {
  if (waiting_) waiting_->paused = true;
  tc_audio_music(1);
}
void WebAudioDevice::resumeMusic() {
  if (waiting_) waiting_->paused = false;
  tc_audio_music(2);
}
bool WebAudioDevice::isMusicPlaying() const {
  return tc_audio_music_playing() != 0;
}
void WebAudioDevice::setMusicVolume(float volume) {
  tc_audio_volume(1, volume);
}

void WebAudioDevice::playEffect(unsigned id, const std::string&, const std::string& path, bool loop,
                                float pitch, float pan, float gain) {
  // Id 0 stands for every effect in tc_audio_effect, so no single effect may use it.
  if (id == 0 || !load(path)) return;
  tc_audio_play_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
}
void WebAudioDevice::stopEffect(unsigned id) {
  if (id != 0) tc_audio_effect(id, 0);
}
void WebAudioDevice::stopAllEffects() {
  tc_audio_effect(0, 0);
}
void WebAudioDevice::pauseAllEffects() {
  tc_audio_effect(0, 1);
}
void WebAudioDevice::resumeAllEffects() {
  tc_audio_effect(0, 2);
}
void WebAudioDevice::setEffectsVolume(float volume) {
  tc_audio_volume(0, volume);
}

void WebAudioDevice::setSuspended(bool suspended) {
  tc_audio_suspend(suspended ? 1 : 0);
}

}  // namespace plat
