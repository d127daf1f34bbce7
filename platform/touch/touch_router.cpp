#include "platform/touch/touch_router.h"

#include <algorithm>

namespace plat {

TouchRouter::TouchRouter(Intercept intercept, Deliver deliver)
    : intercept_(std::move(intercept)), deliver_(std::move(deliver)) {}

eng::Vec2 TouchRouter::clamp(eng::Vec2 px) const {
  if (area_.width <= 0 || area_.height <= 0) return px;
  return {std::clamp(px.x, 0.0f, area_.width), std::clamp(px.y, 0.0f, area_.height)};
}

void TouchRouter::pointer(Phase phase, std::int64_t pointer, eng::Vec2 px) {
  px = clamp(px);
  auto it = down_.find(pointer);
  if (phase == Phase::Began) {
    if (it != down_.end()) return;  // a pointer cannot go down twice
    int id = 0;
    while (used_.count(id)) ++id;
    used_.insert(id);
    const bool taken = intercept_ && intercept_(phase, id, px);
    it = down_.emplace(pointer, Down{id, nextOrder_++, px, taken}).first;
    if (!taken) {
      freshIds_.insert(id);
      frame_.push_back({phase, id, it->second.order, px, true});
    }
    return;
  }
  if (it == down_.end()) return;
  Down& d = it->second;
  d.at = px;
  const bool lifts = phase != Phase::Moved;
  if (d.intercepted) {
    intercept_(phase, d.id, px);
    if (lifts) used_.erase(d.id);
  } else {
    const bool fresh = freshIds_.count(d.id) > 0;
    // Moves within a frame come out as one: the last place counts.
    auto same = std::find_if(frame_.begin(), frame_.end(), [&](const Event& e) {
      return e.id == d.id && e.phase == Phase::Moved;
    });
    if (phase == Phase::Moved && same != frame_.end())
      same->at = px;
    else
      frame_.push_back({phase, d.id, d.order, px, fresh});
  }
  if (lifts) down_.erase(it);  // its id is free again once the frame has gone out
}

void TouchRouter::cancelAll() {
  while (!down_.empty()) {
    auto it = down_.begin();
    pointer(Phase::Cancelled, it->first, it->second.at);
  }
  flush();
}

void TouchRouter::send(Phase phase, const std::vector<const Event*>& events) {
  if (events.empty()) return;
  std::vector<Point> set;
  for (const Event* e : events) set.push_back({e->id, e->at});
  if (deliver_)
    deliver_(phase, set);
  else
    eng::SceneManager::instance().queueTouches(phase, set);
}

void TouchRouter::flush() {
  // Fingers already down move or lift first, then the new ones go down (and may move and lift
  // in the same frame); each event lists its fingers in the order they went down.
  static constexpr Phase kOrder[] = {Phase::Moved, Phase::Ended, Phase::Cancelled};
  for (bool fresh : {false, true}) {
    if (fresh) {
      std::vector<const Event*> began;
      for (const Event& e : frame_)
        if (e.fresh && e.phase == Phase::Began) began.push_back(&e);
      send(Phase::Began, began);
    }
    for (Phase phase : kOrder) {
      std::vector<const Event*> set;
      for (const Event& e : frame_)
        if (e.fresh == fresh && e.phase == phase) set.push_back(&e);
      std::stable_sort(set.begin(), set.end(),
                       [](const Event* a, const Event* b) { return a->order < b->order; });
      send(phase, set);
    }
  }
  for (const Event& e : frame_)
    if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) used_.erase(e.id);
  frame_.clear();
  freshIds_.clear();
}

}  // namespace plat
