/*
 * Holds per-node timers in a flat list and runs their callbacks against a clock counted in
 * seconds. A frame goes advance(), then fireDue(): the first moves the clock and the frame number,
 * the second repeatedly picks the earliest timer that has fallen due. Cancelling only marks an
 * entry dead, and the end of fireDue() removes the marked ones, so the queries here skip dead
 * entries.
 */
#include "engine/timers/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/node.h"

namespace eng {

namespace {
constexpr double kSlack = 1e-4;  // absorbs float drift of 1/60 s frames
}

void Scheduler::schedule(Node* target, const std::string& key, Fn fn, float interval, int repeat,
                         float delay) {
  // A node has one live timer per key, so scheduling again replaces the earlier one.
  unschedule(target, key);
  double iv = std::max(0.0f, interval);
  // With interval 0.5, a delay of -1 fires first after 0.5 s, while a delay of 0 is due at once
  // but still waits for the next frame.
  double first = delay < 0 ? iv : delay;
  timers_.push_back(Timer{target, key, std::move(fn), iv, now_ + first, now_, repeat, nextOrder_++,
                          frame_, false});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  for (auto& t : timers_)
    if (t.target == target && t.key == key) t.dead = true;
}

void Scheduler::unscheduleAll(Node* target) {
  for (auto& t : timers_)
    if (t.target == target) t.dead = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  for (auto& t : timers_)
    if (!t.dead && t.target == target && t.key == key) return true;
  return false;
}

std::size_t Scheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

double Scheduler::secondsUntilDue() const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const Timer& t : timers_) {
    if (t.dead || !t.target->isRunning()) continue;
    if (t.interval <= 0 && t.fired) return 0;
    soonest = std::min(soonest, std::max(0.0, t.due - now_));
  }
  return soonest;
}

void Scheduler::advance(float dt) {
  now_ += dt;
  ++frame_;
}

void Scheduler::fireDue(float dt) {
  std::uint64_t thisFrame = frame_;
  // Every-frame timers fire once per frame; the others as often as they fall due, all in the
  // order of their due times.
  std::vector<std::uint64_t> firedEveryFrame;
  // The list is scanned afresh for each firing, since a callback may add, cancel or pause timers.
  // Due times within 1e-9 count as equal and go by scheduling order.
  while (true) {
    std::size_t best = timers_.size();
    for (std::size_t i = 0; i < timers_.size(); ++i) {
      const Timer& t = timers_[i];
      if (t.dead || t.frameAdded >= thisFrame || !t.target->isRunning()) continue;
      // A frame shorter than the last one must not skip an every-frame timer.
      if (t.due > now_ + kSlack && !(t.interval <= 0 && t.fired)) continue;
      if (t.interval <= 0 && std::find(firedEveryFrame.begin(), firedEveryFrame.end(), t.order) !=
                                 firedEveryFrame.end())
        continue;
      if (best == timers_.size() || t.due < timers_[best].due - 1e-9 ||
          (std::abs(t.due - timers_[best].due) <= 1e-9 && t.order < timers_[best].order))
        best = i;
    }
    if (best == timers_.size()) break;
    Timer& t = timers_[best];
    // A late interval timer catches up within one frame: with interval 0.5 and a frame of 1.2 s it
    // fires twice, first with 1.2 and then with 0 elapsed.
    double elapsed = t.interval <= 0 ? dt : now_ - t.last;
    t.last = now_;
    t.fired = true;
    if (t.interval <= 0) {
      firedEveryFrame.push_back(t.order);
      t.due = now_ + dt;
    } else {
      t.due += t.interval;
    }
    // A repeat of 2 gives three firings: 2 becomes 1, then 0, and the third firing ends the timer.
    // A negative count is left alone and never ends.
    if (t.remaining == 0) {
      t.dead = true;
    } else if (t.remaining > 0) {
      --t.remaining;
    }
    Fn fn = t.fn;  // the vector may grow while it runs
    fn(static_cast<float>(elapsed));
  }
  std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

}  // namespace eng
