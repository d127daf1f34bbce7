// Touches as a phone delivers them, for the hosts that get pointers one by one (the window's
// mouse and fingers, the page's pointer events): each frame's pointer events reach the game as
// one event per phase, fingers in the order they went down, and points off the game are held at
// its edge.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene_manager.h"

namespace plat {

class TouchRouter {
 public:
  using Phase = eng::EventDispatcher::TouchPhase;
  using Point = eng::SceneManager::TouchPoint;
  /// Offered each touch as it begins (view pixels, origin top left); true takes it and every
  /// later phase of it (ad pages). Later phases of a touch the game got go to the game.
  using Intercept = std::function<bool(Phase, int id, eng::Vec2 px)>;
  /// Gets each event for the game; unset: the scene manager's input queue.
  using Deliver = std::function<void(Phase, const std::vector<Point>&)>;

  explicit TouchRouter(Intercept intercept = {}, Deliver deliver = {});
  /// The view in pixels: points outside it are held at its edge (a drag past the game goes on).
  void setArea(eng::Size px) { area_ = px; }
  /// A pointer's event as the host gets it; `pointer` is the host's own id for it. A pointer
  /// going down gets the lowest free touch id, so the first finger down is touch 0.
  void pointer(Phase phase, std::int64_t pointer, eng::Vec2 px);
  /// Every pointer still down is cancelled where it last was, at once (focus lost, page hidden).
  void cancelAll();
  /// Once a frame before the game's tick: the frame's events go out, one a phase.
  void flush();

 private:
  struct Down {
    int id;
    std::uint64_t order;  // when it went down
    eng::Vec2 at;
    bool intercepted;
  };
  struct Event {
    Phase phase;
    int id;
    std::uint64_t order;
    eng::Vec2 at;
    bool fresh;  // went down this frame
  };
  void send(Phase phase, const std::vector<const Event*>& events);
  eng::Vec2 clamp(eng::Vec2 px) const;

  Intercept intercept_;
  Deliver deliver_;
  eng::Size area_;
  std::map<std::int64_t, Down> down_;  // host pointer -> its touch
  std::set<int> used_;                 // touch ids of the pointers down
  std::vector<Event> frame_;           // this frame's events, in arrival order
  std::set<int> freshIds_;             // touches that went down this frame
  std::uint64_t nextOrder_ = 0;
};

}  // namespace plat
