/*
 * Delivers touches and keys to listeners tied to nodes of the running scene, front-most node
 * first. Each dispatch works on its own ordered copy of the list, so handlers may add or remove
 * listeners meanwhile: removed ones stay alive in the copy and are skipped by their flag, and
 * added ones wait for the next dispatch. Touches go first to the one-by-one listeners, which may
 * swallow them, and the rest go as a group to the all-at-once listeners.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace eng {

void EventDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener,
                                                        Node* node) {
  if (!listener || !node) return;
  listener->node_ = node;
  // Lets a removed listener be added again; its new order number puts it behind the node's other
  // listeners.
  listener->removed_ = false;
  listener->order_ = nextOrder_++;
  listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListener>& listener) {
  if (!listener) return;
  listener->removed_ = true;
  std::erase(listeners_, listener);
}

void EventDispatcher::removeListenersForNode(Node* node) {
  // Flagged before erasing, since a dispatch under way sees only the flag.
  for (auto& l : listeners_)
    if (l->node_ == node) l->removed_ = true;
  std::erase_if(listeners_,
                [node](const std::shared_ptr<EventListener>& l) { return l->node_ == node; });
}

namespace {
// Draw order of the running scene: children with z < 0, the node, the rest.
void drawOrder(Node* n, std::unordered_map<const Node*, std::size_t>& out) {
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  // Relies on children being sorted by z: with -1, 0 and 2, the first is numbered before n and the
  // others after it.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawOrder(kids[i], out);
  // The right side is evaluated first, so the size excludes n: the first node drawn gets 0, the
  // next 1.
  out[n] = out.size();
  for (; i < kids.size(); ++i) drawOrder(kids[i], out);
}
}  // namespace

std::vector<std::shared_ptr<EventListener>> EventDispatcher::ordered(Scene* running) {
  std::vector<std::shared_ptr<EventListener>> out;
  if (!running) return out;
  std::unordered_map<const Node*, std::size_t> order;
  drawOrder(running, order);
  for (auto& l : listeners_) {
    if (l->removed_ || !l->enabled_ || !l->node_->isRunning()) continue;
    // A node outside this scene has no draw index, and the lookup in the sort would insert it as
    // 0.
    if (!order.count(l->node_)) continue;
    out.push_back(l);
  }
  // Top-most node first; for one node, the listener added first goes first.
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    std::size_t oa = order[a->node_], ob = order[b->node_];
    if (oa != ob) return oa > ob;
    return a->order_ < b->order_;
  });
  return out;
}

void EventDispatcher::dispatchTouches(Scene* running, TouchPhase phase, const Touches& touches) {
  if (!enabled_ || touches.empty()) return;
  auto list = ordered(running);
  Touches rest = touches;

  // One at a time first.
  for (auto& l : list) {
    auto* one = dynamic_cast<TouchListenerOneByOne*>(l.get());
    if (!one) continue;
    for (auto it = rest.begin(); it != rest.end();) {
      // A handler that disables the dispatcher ends the whole dispatch, the all-at-once listeners
      // included.
      if (!enabled_) return;
      if (l->removed_) break;  // dropped by an earlier handler: the others still hear the touch
      Touch* t = *it;
      bool claimed = false;
      if (phase == TouchPhase::Began) {
        // A listener without onTouchBegan never claims a touch and so hears none of its later
        // phases.
        if (one->onTouchBegan && one->onTouchBegan(t)) {
          one->claimed_.push_back(t->getID());
          claimed = true;
        }
      } else {
        auto c = std::find(one->claimed_.begin(), one->claimed_.end(), t->getID());
        if (c != one->claimed_.end()) {
          claimed = true;
          // Ended and Cancelled drop the claim before the handler runs; Moved keeps it.
          if (phase != TouchPhase::Moved) one->claimed_.erase(c);
          auto& fn = phase == TouchPhase::Moved   ? one->onTouchMoved
                     : phase == TouchPhase::Ended ? one->onTouchEnded
                                                  : one->onTouchCancelled;
          if (fn) fn(t);
        }
      }
      // A swallowed touch is hidden from the listeners behind and from the all-at-once ones; a
      // claimed but unswallowed touch travels on.
      if (claimed && one->swallow_) {
        it = rest.erase(it);
      } else {
        ++it;
      }
    }
    if (rest.empty()) return;
  }

  // Then all at once, with what is left.
  for (auto& l : list) {
    auto* all = dynamic_cast<TouchListenerAllAtOnce*>(l.get());
    // Checked again for each listener, because an earlier handler may have removed it or disabled
    // the dispatcher.
    if (!all || l->removed_ || !enabled_) continue;
    auto& fn = phase == TouchPhase::Began   ? all->onTouchesBegan
               : phase == TouchPhase::Moved ? all->onTouchesMoved
               : phase == TouchPhase::Ended ? all->onTouchesEnded
                                            : all->onTouchesCancelled;
    if (fn) fn(rest);
  }
}

void EventDispatcher::dispatchKey(Scene* running, KeyCode key, bool pressed) {
  if (!enabled_) return;
  // Keys cannot be swallowed, so a handler stops those behind it only by removing them or
  // disabling the dispatcher.
  for (auto& l : ordered(running)) {
    auto* k = dynamic_cast<KeyboardListener*>(l.get());
    if (!k || l->removed_ || !enabled_) continue;
    auto& fn = pressed ? k->onKeyPressed : k->onKeyReleased;
    if (fn) fn(key);
  }
}

}  // namespace eng
