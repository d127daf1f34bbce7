// Scheduler: per-node timers (every frame, once after a delay, repeatedly at an interval).
// Each frame the timers that fall due fire in the order of their due time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
 public:
  using Fn = std::function<void(float dt)>;
  /// interval 0: every frame. repeat: extra firings after the first, -1 for ever.
  /// delay: seconds before the first firing (-1: one interval).
  void schedule(Node* target, const std::string& key, Fn fn, float interval, int repeat,
                float delay);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  /// Advances the clock and fires what falls due (timers added now wait for the next frame).
  void update(float dt) {
    advance(dt);
    fireDue(dt);
  }
  /// Starts a frame: the clock moves on by dt. Timers scheduled from here on count from the new
  /// time and wait for the next frame.
  void advance(float dt);
  /// Fires, in due order, every timer that has fallen due by the clock.
  void fireDue(float dt);
  /// Seconds advanced so far.
  double now() const { return now_; }
  std::size_t count() const;
  /// Seconds until the next timer of a running node falls due: 0 with an every-frame timer,
  /// infinity with none.
  double secondsUntilDue() const;

 private:
  struct Timer {
    Node* target;
    std::string key;
    Fn fn;
    double interval;
    double due;
    double last;
    int remaining;  // -1 for ever
    std::uint64_t order;
    std::uint64_t frameAdded;
    bool dead = false;
    bool fired = false;  // every-frame timers: due in every frame after the first firing
  };
  std::vector<Timer> timers_;
  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace eng
