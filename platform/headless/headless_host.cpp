/*
 * Drives the engine without a window. Construction takes over the scene manager, the audio engine
 * and the bridge registry, and launch then starts the application through its entry hook. The
 * touch and key methods queue their input and step one frame before returning, so a script reads
 * as a plain sequence of calls. Sounds and bridge calls collect in growing lists, stamped with the
 * scene manager's time, so both can be lined up on one clock.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/bridge/registry.h"
#include "engine/scene/scene_manager.h"

namespace plat {

using eng::SceneManager;
using Phase = eng::EventDispatcher::TouchPhase;

// --- RecordingAudioDevice ---

void RecordingAudioDevice::record(AudioEvent e) {
  // Stamped here, so the callers below leave time out of the events they build.
  e.time = SceneManager::instance().time();
  events.push_back(e);
  // The callback gets a reference into the vector, which the next recorded event may move; a
  // listener that keeps the event must copy it.
  if (onEvent) onEvent(events.back());
}

std::vector<std::string> RecordingAudioDevice::effectNames() const {
  std::vector<std::string> out;
  for (auto& e : events)
    if (e.kind == AudioEvent::Kind::Effect) out.push_back(e.name);
  return out;
}

void RecordingAudioDevice::playMusic(const std::string& name, const std::string&, bool loop) {
  musicPlaying = true;
  music = name;
  record({AudioEvent::Kind::Music, name, 0, loop});
}
// The name stays in `music` after a stop, so this event and any later pause or resume carry the
// last track started.
void RecordingAudioDevice::stopMusic() {
  musicPlaying = false;
  record({AudioEvent::Kind::MusicStop, music});
}
void RecordingAudioDevice::pauseMusic() {
  record({AudioEvent::Kind::MusicPause, music});
}
void RecordingAudioDevice::resumeMusic() {
  record({AudioEvent::Kind::MusicResume, music});
}
void RecordingAudioDevice::setMusicVolume(float v) {
  musicVolume = v;
  record({AudioEvent::Kind::MusicVolume, "", 0, false, v});
}
// Path, pitch, pan and gain are dropped; the id is what links a later EffectStop to this event.
void RecordingAudioDevice::playEffect(unsigned id, const std::string& name, const std::string&,
                                      bool loop, float, float, float) {
  record({AudioEvent::Kind::Effect, name, id, loop});
}
void RecordingAudioDevice::stopEffect(unsigned id) {
  record({AudioEvent::Kind::EffectStop, "", id});
}
void RecordingAudioDevice::stopAllEffects() {
  record({AudioEvent::Kind::StopAll});
}
void RecordingAudioDevice::pauseAllEffects() {
  record({AudioEvent::Kind::PauseAll});
}
void RecordingAudioDevice::resumeAllEffects() {
  record({AudioEvent::Kind::ResumeAll});
}
void RecordingAudioDevice::setEffectsVolume(float v) {
  effectsVolume = v;
  record({AudioEvent::Kind::EffectsVolume, "", 0, false, v});
}

// --- HeadlessHost ---

HeadlessHost::HeadlessHost(eng::Size window) {
  auto& sm = SceneManager::instance();
  sm.reset();
  sm.setView(eng::View::create("headless", window));
  auto dev = std::make_unique<RecordingAudioDevice>();
  // The pointer is taken before the move hands ownership to the audio engine, so audio() is good
  // only while that device stays installed.
  audio_ = dev.get();
  eng::AudioEngine::instance().setDevice(std::move(dev));
  auto& reg = eng::bridge::Registry::instance();
  reg.clear();
  // The observer captures this, which is why the host cannot be copied and the destructor has to
  // remove it.
  reg.setObserver([this](const std::string& c, const std::string& n, const std::string& s,
                         const std::vector<int>& a, bool found) {
    calls_.push_back({c, n, s, a, found, SceneManager::instance().time()});
    if (onCall) onCall(calls_.back());
  });
}

HeadlessHost::~HeadlessHost() {
  SceneManager::instance().reset();
  eng::bridge::Registry::instance().setObserver({});
  eng::bridge::Registry::instance().clear();
  eng::AudioEngine::instance().setDevice(nullptr);
}

bool HeadlessHost::launch() {
  // The hook has to run before getInstance, since it is the game's chance to create its
  // application; with an empty hook and no application, launch returns false.
  eng::applicationEntryHook(nullptr);
  auto* app = eng::Application::getInstance();
  if (!app) return false;
  app->initGLContextAttrs();
  return app->applicationDidFinishLaunching();
}

void HeadlessHost::tick() {
  SceneManager::instance().tick(1.0f / 60);
}

void HeadlessHost::advance(double seconds) {
  // Rounded, not truncated: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is one, and 0.008 s (0.48)
  // is none.
  long frames = std::lround(seconds * 60);
  for (long i = 0; i < frames; ++i) tick();
}

double HeadlessHost::time() const {
  return SceneManager::instance().time();
}

eng::Vec2 HeadlessHost::toPx(eng::Vec2 design) const {
  auto* v = SceneManager::instance().getView();
  return v ? v->designToView(design) : design;
}

eng::Vec2 HeadlessHost::lastPoint(int id) const {
  for (auto& [i, p] : last_)
    if (i == id) return p;
  return {};
}

// The pixel variants leave last_ alone; only the design-point calls remember where a finger is.
void HeadlessHost::touchDownPx(eng::Vec2 px, int id) {
  SceneManager::instance().queueTouch(Phase::Began, id, px);
  tick();
}

void HeadlessHost::touchMovePx(eng::Vec2 px, int id) {
  SceneManager::instance().queueTouch(Phase::Moved, id, px);
  tick();
}

void HeadlessHost::touchDown(eng::Vec2 design, int id) {
  // Dropping the old entry keeps one per id; lastPoint returns the first match, so a leftover
  // would hide the new position.
  std::erase_if(last_, [id](auto& e) { return e.first == id; });
  last_.push_back({id, design});
  touchDownPx(toPx(design), id);
}

void HeadlessHost::touchMove(eng::Vec2 design, int id) {
  for (auto& e : last_)
    if (e.first == id) e.second = design;
  touchMovePx(toPx(design), id);
}

void HeadlessHost::touchUp(int id) {
  SceneManager::instance().queueTouch(Phase::Ended, id, toPx(lastPoint(id)));
  tick();
}

void HeadlessHost::touchCancel(int id) {
  SceneManager::instance().queueTouch(Phase::Cancelled, id, toPx(lastPoint(id)));
  tick();
}

void HeadlessHost::tap(eng::Vec2 design, int id) {
  touchDown(design, id);
  touchUp(id);
}

void HeadlessHost::drag(eng::Vec2 to, int steps, int id) {
  // Read once before the loop, because each touchMove overwrites the remembered point. From (0, 0)
  // to (100, 0) in 4 steps the moves land at x = 25, 50, 75 and 100; with 0 steps nothing is sent.
  eng::Vec2 from = lastPoint(id);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMove(from + (to - from) * t, id);
  }
}

void HeadlessHost::back() {
  // Press and release are queued together and share a single frame.
  SceneManager::instance().queueKey(eng::KeyCode::Back, true);
  SceneManager::instance().queueKey(eng::KeyCode::Back, false);
  tick();
}

void HeadlessHost::background() {
  if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void HeadlessHost::foreground() {
  if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

std::vector<std::string> HeadlessHost::callNames() const {
  std::vector<std::string> out;
  for (auto& c : calls_) out.push_back(c.name);
  return out;
}

}  // namespace plat
