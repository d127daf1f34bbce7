// SceneManager: runs one scene at a time and the frame: queued input, actions, timers, then the
// host draws. View: the window's pixel frame mapped onto the design space (exact fit).
// Application: the game's object with its launch, background and foreground handlers.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/assets/scene_groups.h"
#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/timers/scheduler.h"

namespace eng {

class Scene;

struct GLContextAttrs {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
};

enum class ResolutionPolicy { ExactFit };

class View {
 public:
  static std::unique_ptr<View> create(const std::string& name, Size framePixels);
  const std::string& name() const { return name_; }
  void setFrameSize(Size pixels) { frame_ = pixels; }
  Size getFrameSize() const { return frame_; }
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
  bool hasDesignResolution() const { return design_.width > 0; }
  /// The design size, or the frame size before a design resolution is set.
  Size getDesignSize() const { return hasDesignResolution() ? design_ : frame_; }
  /// Pixels per design point along each axis.
  float getScaleX() const { return getFrameSize().width / getDesignSize().width; }
  float getScaleY() const { return getFrameSize().height / getDesignSize().height; }
  /// View pixels (origin top left) to design points (origin bottom left) and back.
  Vec2 viewToDesign(Vec2 px) const;
  Vec2 designToView(Vec2 p) const;
  /// A design-space rectangle as a screen rectangle in pixels: origin = its top-left corner
  /// counted from the top-left of the screen.
  Rect convertRectToScreen(const Rect& design) const;

  static void setGLContextAttrs(GLContextAttrs a);
  static GLContextAttrs getGLContextAttrs();

 private:
  std::string name_;
  Size frame_, design_;
};

class SceneManager {
 public:
  static SceneManager& instance();
  /// Drops the running scene, view and state (tests and host start-up).
  void reset();

  void setView(std::unique_ptr<View> view);
  View* getView() const { return view_.get(); }
  /// The scene size: design size once it is set, else the frame size.
  Size getWinSize() const;
  Vec2 convertToGL(Vec2 viewPixels) const;

  void runWithScene(Scene* scene);
  /// Replaces the running scene now; the old tree stops at once and is released this frame.
  void replaceScene(Scene* scene);
  /// Fades the old scene to black and the new one in over `seconds`; the new scene runs from the
  /// start and touches are ignored until the fade ends.
  void replaceSceneWithFade(float seconds, Scene* scene);
  Scene* getRunningScene() const { return running_; }
  /// The scene fading out during a transition, else null.
  Scene* getOutgoingScene() const;
  /// 0..1 black over the picture during a fade, else 0.
  float fadeOverlay() const;
  bool inTransition() const { return fadeTotal_ > 0; }

  /// A scene change that names the asset groups its scene draws on (the pack's groups.tsv),
  /// which a host may still be fetching: `make` creates the scene, its pictures taken from those
  /// groups' atlas pages, and it replaces the running one (with a fade when `fadeSeconds` > 0)
  /// now when every group is in, else at the start of the first tick after they are. A later
  /// scene change replaces a held one; touches wait meanwhile.
  void replaceSceneWhenReady(SceneGroups groups, std::function<Scene*()> make,
                             float fadeSeconds = 0);
  /// The host's answer to "is this group in?"; without one every group is.
  void setGroupCheck(std::function<bool(const std::string& group)> isIn) {
    groupIsIn_ = std::move(isIn);
  }
  /// The groups the held scene change waits for; empty while none is held.
  const std::vector<std::string>& heldGroups() const { return held_.groups; }
  /// Drops the held scene change: the running scene goes on and takes touches again.
  void cancelHeldChange() { held_ = {}; }

  /// Actions and timers stop; input and drawing go on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  /// Asks the host to quit.
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }
  /// The frame loop: while stopped, tick() does nothing.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool on) { stats_ = on; }
  bool isDisplayStats() const { return stats_; }

  /// Input from the host, in view pixels; dispatched at the start of the next tick.
  void queueTouch(EventDispatcher::TouchPhase phase, int id, Vec2 viewPixels);
  /// One touch event of several fingers (a host's frame of pointer events): they go down, move
  /// or lift together, and the listeners hear one event; a move reports every finger down.
  struct TouchPoint {
    int id;
    Vec2 viewPixels;
  };
  void queueTouches(EventDispatcher::TouchPhase phase, const std::vector<TouchPoint>& set);
  void queueKey(KeyCode key, bool pressed);

  /// One frame: input, actions, timers, then the release pool. Returns false if stopped.
  bool tick(float dt);
  /// Game time in seconds (frames ticked while animating, paused or not).
  double time() const { return time_; }
  /// Seconds of game time until a tick could change anything without new input: 0 while
  /// actions run, a fade goes on, input waits or an every-frame timer is set; the time to the
  /// next timer otherwise; infinity when only input can. Hosts sleep this long on a still screen.
  double secondsUntilWork() const;
  std::uint64_t frames() const { return frames_; }

  EventDispatcher& dispatcher() { return dispatcher_; }
  ActionManager& actions() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }

 private:
  SceneManager() = default;
  void retire(Scene* old);
  void dispatchInput();
  bool groupsIn(const std::vector<std::string>& groups) const;
  bool touchesWait() const { return inTransition() || !held_.groups.empty(); }
  void makeHeldChange();

  struct InputEvent {
    bool isKey;
    EventDispatcher::TouchPhase phase;
    int id;
    Vec2 view;
    KeyCode key;
    bool pressed;
    bool more = false;  // another touch of the same event follows
  };
  std::unique_ptr<View> view_;
  Scene* running_ = nullptr;
  Scene* outgoing_ = nullptr;
  float fadeTotal_ = 0, fadeElapsed_ = 0;
  bool paused_ = false, ended_ = false, animating_ = true, stats_ = false;
  bool retiredThisFrame_ = false;
  double interval_ = 1.0 / 60;
  double time_ = 0;
  std::uint64_t frames_ = 0;
  std::deque<InputEvent> input_;
  std::vector<std::unique_ptr<Touch>> touches_;  // active touches, first finger first
  struct HeldChange {
    SceneGroups scene;
    std::vector<std::string> groups;  // scene.names()
    std::function<Scene*()> make;
    float fade = 0;
  };
  HeldChange held_;
  std::function<bool(const std::string&)> groupIsIn_;
  EventDispatcher dispatcher_;
  ActionManager actions_;
  Scheduler scheduler_;
};

/// The game's application object: the engine calls its handlers.
class Application {
 public:
  /// The application created last (null before the entry hook ran).
  static Application* getInstance();
  virtual ~Application();
  /// Called once the render surface exists; returns true when the game started.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  /// Asks for render-context attributes before the surface is made.
  virtual void initGLContextAttrs() {}
  void setAnimationInterval(float seconds);

 protected:
  Application();
};

/// Defined by the game: the native entry hook, called once by the host with its environment
/// pointer (null off Android); it creates the application object.
void applicationEntryHook(void* env);

}  // namespace eng
