/*
 * Maps window pixels to design points and back, and runs the scenes: one running scene, at times
 * an older one fading out, and the frame that drives both. Hosts queue input at any moment, and
 * tick() hands it out, steps actions and timers, advances the fade and drains the release pool.
 * The manager holds one retain on the running and the outgoing scene, which retire() gives back
 * through that pool. A scene change can also be held until its asset groups are in; touches are
 * tracked but not delivered during that wait or a fade.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <limits>

#include "engine/assets/texture.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace eng {

// --- View ---

namespace {
GLContextAttrs g_attrs;
Application* g_app = nullptr;
}  // namespace

std::unique_ptr<View> View::create(const std::string& name, Size framePixels) {
  auto v = std::make_unique<View>();
  v->name_ = name;
  v->frame_ = framePixels;
  return v;
}

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
  design_ = {w, h};
}

// The y axis flips because view pixels count from the top. With a 1536x2048 frame and a 768x1024
// design the scale is 2, so pixel (200, 48) becomes point (100, 1000).
Vec2 View::viewToDesign(Vec2 px) const {
  Size d = getDesignSize();
  return {px.x / getScaleX(), d.height - px.y / getScaleY()};
}

Vec2 View::designToView(Vec2 p) const {
  Size d = getDesignSize();
  return {p.x * getScaleX(), (d.height - p.y) * getScaleY()};
}

// Scales around the centre of the frame and takes maxY, since the top edge in design space is the
// screen origin's y. With a scale of 2 on a 768x1024 design, a 100x50 rectangle at (0, 0) gives
// left 0, top 1948, size 200x100.
Rect View::convertRectToScreen(const Rect& r) const {
  Size d = getDesignSize();
  float left = frame_.width / 2 + (r.minX() - d.width / 2) * getScaleX();
  float top = frame_.height / 2 - (r.maxY() - d.height / 2) * getScaleY();
  return {left, top, r.size.width * getScaleX(), r.size.height * getScaleY()};
}

void View::setGLContextAttrs(GLContextAttrs a) {
  g_attrs = a;
}
GLContextAttrs View::getGLContextAttrs() {
  return g_attrs;
}

// --- Application ---

Application::Application() {
  g_app = this;
}
Application::~Application() {
  // Destroying an older application must not unregister a newer one.
  if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() {
  return g_app;
}
void Application::setAnimationInterval(float seconds) {
  SceneManager::instance().setAnimationInterval(seconds);
}

// --- SceneManager ---

SceneManager& SceneManager::instance() {
  static SceneManager* m = new SceneManager();  // lives for the process; nodes call back into it
  return *m;
}

void SceneManager::reset() {
  if (outgoing_) retire(outgoing_);
  outgoing_ = nullptr;
  if (running_) retire(running_);
  running_ = nullptr;
  // Frees the retired scenes while the view and the caches still exist; the texture purge at the
  // end relies on their pictures being let go here.
  drainAutoreleasePool();
  view_.reset();
  fadeTotal_ = fadeElapsed_ = 0;
  paused_ = ended_ = stats_ = false;
  retiredThisFrame_ = false;
  animating_ = true;
  interval_ = 1.0 / 60;
  time_ = 0;
  frames_ = 0;
  input_.clear();
  touches_.clear();
  dispatcher_.setEnabled(true);
  held_ = {};
  groupIsIn_ = nullptr;
  TextureCache::instance().useGroups({});
  TextureCache::instance().purgeUnused();
}

void SceneManager::setView(std::unique_ptr<View> view) {
  view_ = std::move(view);
}

Size SceneManager::getWinSize() const {
  return view_ ? view_->getDesignSize() : Size{768, 1024};
}

Vec2 SceneManager::convertToGL(Vec2 px) const {
  return view_ ? view_->viewToDesign(px) : px;
}

void SceneManager::retire(Scene* old) {
  // Stop everything of the old tree now; free it when this frame's pool drains.
  old->setRunningRecursive(false);
  old->cleanup();
  // Gives back the manager's retain late, so code of the old scene that asked for the change can
  // still return through its own objects.
  old->autorelease();
  retiredThisFrame_ = true;
}

void SceneManager::runWithScene(Scene* scene) {
  if (scene) held_ = {};
  if (!scene || running_) {
    if (scene) replaceScene(scene);
    return;
  }
  // The retain keeps an autoreleased new scene alive past the next drain. running_ is set before
  // the nodes start, so they find their scene as the running one.
  scene->retain();
  running_ = scene;
  scene->setRunningRecursive(true);
}

void SceneManager::replaceScene(Scene* scene) {
  if (!scene || scene == running_) return;
  // Any direct scene change cancels a held one, which would otherwise replace this scene later.
  held_ = {};
  if (!running_) {
    runWithScene(scene);
    return;
  }
  Scene* old = running_;
  retire(old);
  if (outgoing_) {
    retire(outgoing_);
    outgoing_ = nullptr;
  }
  fadeTotal_ = fadeElapsed_ = 0;
  scene->retain();
  running_ = scene;
  scene->setRunningRecursive(true);
}

void SceneManager::replaceSceneWithFade(float seconds, Scene* scene) {
  if (!scene || scene == running_) return;
  held_ = {};
  Scene* old = running_;
  if (old) {
    // The old tree stops at once but stays visible while it fades out.
    old->setRunningRecursive(false);
    old->cleanup();
    // A fade begun during another fade drops the scene still going out; the one that was coming in
    // takes its place.
    if (outgoing_) {
      retire(outgoing_);
    }
    outgoing_ = old;
  }
  running_ = nullptr;
  scene->retain();
  running_ = scene;
  scene->setRunningRecursive(true);
  fadeTotal_ = std::max(seconds, 0.0f);
  fadeElapsed_ = 0;
  // With no fade time the tick's fade step never runs, so the old scene is retired here.
  if (fadeTotal_ <= 0 && outgoing_) {
    retire(outgoing_);
    outgoing_ = nullptr;
  }
}

bool SceneManager::groupsIn(const std::vector<std::string>& groups) const {
  if (!groupIsIn_) return true;
  return std::all_of(groups.begin(), groups.end(), [this](const auto& g) { return groupIsIn_(g); });
}

void SceneManager::replaceSceneWhenReady(SceneGroups groups, std::function<Scene*()> make,
                                         float fadeSeconds) {
  if (!make) return;
  // The names are taken first because the next line moves groups away.
  std::vector<std::string> names = groups.names();
  held_ = {std::move(groups), std::move(names), std::move(make), fadeSeconds};
  if (groupsIn(held_.groups)) makeHeldChange();
}

void SceneManager::makeHeldChange() {
  // Emptied before make() runs, so the change cannot fire twice. The groups are selected before
  // make() because it loads the scene's pictures; if it returns null, the running scene stays.
  HeldChange change = std::move(held_);
  held_ = {};
  TextureCache::instance().useGroups(std::move(change.scene));
  Scene* scene = change.make();
  if (change.fade > 0)
    replaceSceneWithFade(change.fade, scene);
  else
    replaceScene(scene);
}

float SceneManager::fadeOverlay() const {
  if (fadeTotal_ <= 0) return 0;
  float half = fadeTotal_ / 2;
  if (fadeElapsed_ < half) return fadeElapsed_ / half;
  return std::max(0.0f, 1 - (fadeElapsed_ - half) / half);
}

Scene* SceneManager::getOutgoingScene() const {
  return fadeTotal_ > 0 && fadeElapsed_ < fadeTotal_ / 2 ? outgoing_ : nullptr;
}

void SceneManager::queueTouch(EventDispatcher::TouchPhase phase, int id, Vec2 viewPixels) {
  input_.push_back({false, phase, id, viewPixels, KeyCode::Other, false});
}

void SceneManager::queueTouches(EventDispatcher::TouchPhase phase,
                                const std::vector<TouchPoint>& set) {
  // Three fingers get the more flags true, true, false, so dispatch happens once, after the last;
  // an empty set queues nothing.
  for (std::size_t i = 0; i < set.size(); ++i)
    input_.push_back(
        {false, phase, set[i].id, set[i].viewPixels, KeyCode::Other, false, i + 1 < set.size()});
}

void SceneManager::queueKey(KeyCode key, bool pressed) {
  input_.push_back({true, EventDispatcher::TouchPhase::Began, 0, {}, key, pressed});
}

void SceneManager::dispatchInput() {
  using P = EventDispatcher::TouchPhase;
  Touches began;                             // the fingers of this event that went down
  std::vector<std::unique_ptr<Touch>> gone;  // ... or lifted
  bool moved = false;                        // a finger of this event moved
  while (!input_.empty()) {
    InputEvent ev = input_.front();
    input_.pop_front();
    if (ev.isKey) {
      dispatcher_.dispatchKey(running_, ev.key, ev.pressed);
      continue;
    }
    Vec2 design = convertToGL(ev.view);
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const auto& t) { return t->getID() == ev.id; });
    if (ev.phase == P::Began) {
      if (it == touches_.end()) {  // a finger cannot go down twice
        touches_.push_back(std::make_unique<Touch>(ev.id, design, ev.view));
        // The raw pointer survives growth of touches_, since the vector moves only the owning
        // pointers.
        began.push_back(touches_.back().get());
      }
    } else if (it != touches_.end()) {
      (*it)->moveTo(design, ev.view);
      moved = true;
      if (ev.phase != P::Moved) {
        // Keeps a lifted touch alive until its listeners have heard of it, though it no longer
        // counts as down.
        gone.push_back(std::move(*it));
        touches_.erase(it);
      }
    }
    if (ev.more) continue;
    // The event is complete: a move reports every finger down, first finger first.
    Touches set;
    if (ev.phase == P::Began) {
      set.swap(began);
    } else if (ev.phase == P::Moved && moved) {
      for (auto& t : touches_) set.push_back(t.get());
    } else {
      for (auto& t : gone) set.push_back(t.get());
    }
    // Checked per event, so a listener that starts a fade silences the touches queued behind it.
    // Repeated downs and unknown fingers leave the set empty and reach nobody.
    if (!set.empty() && !touchesWait()) dispatcher_.dispatchTouches(running_, ev.phase, set);
    gone.clear();
    moved = false;
  }
}

double SceneManager::secondsUntilWork() const {
  if (!animating_) return std::numeric_limits<double>::infinity();
  // Comes before the pause test because input and fades go on while paused.
  if (!input_.empty() || inTransition()) return 0;
  if (paused_) return std::numeric_limits<double>::infinity();
  if (actions_.total() > 0) return 0;
  return scheduler_.secondsUntilDue();
}

bool SceneManager::tick(float dt) {
  if (!animating_) return false;
  // Runs before input, so this frame's events already go to the new scene.
  if (held_.make && groupsIn(held_.groups)) makeHeldChange();
  ++frames_;
  time_ += dt;
  // The frame's clock moves on first, so that what input starts (actions, one-shot timers)
  // counts from this frame and takes its first step in the next one. A pause or resume from
  // input takes effect from the next frame, for the clock and the actions alike.
  bool running = !paused_;
  if (running) scheduler_.advance(dt);
  actions_.setDeferring(true);
  dispatchInput();
  actions_.setDeferring(false);
  if (running) {
    actions_.update(dt);
    scheduler_.fireDue(dt);
  }
  if (fadeTotal_ > 0) {
    fadeElapsed_ += dt;
    // At half time the overlay is fully black, so the old scene can go unseen.
    if (outgoing_ && fadeElapsed_ >= fadeTotal_ / 2) {
      retire(outgoing_);
      outgoing_ = nullptr;
    }
    if (fadeElapsed_ >= fadeTotal_) fadeTotal_ = fadeElapsed_ = 0;
  }
  drainAutoreleasePool();
  // Pictures only a scene that is gone showed are freed with it (the renderer drops their GPU
  // copies when it next draws).
  if (retiredThisFrame_) TextureCache::instance().purgeUnused();
  retiredThisFrame_ = false;
  return true;
}

}  // namespace eng
