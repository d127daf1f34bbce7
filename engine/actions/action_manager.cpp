/*
 * Keeps one entry per node and steps its actions in place, while callbacks may add, stop or remove
 * actions or destroy nodes. During a pass nothing is inserted into the running lists and no entry
 * is erased: new actions wait in `pending`, and the entry of a destroyed node is only marked with
 * a null target. update() merges and erases once the pass is over.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

ActionManager::Entry* ActionManager::find(const Node* target) {
  for (auto& e : entries_)
    if (e->target == target) return e.get();
  return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
  for (auto& e : entries_)
    if (e->target == target) return e.get();
  return nullptr;
}

void ActionManager::add(Node* target, ActionPtr action) {
  Entry* e = find(target);
  if (!e) {
    // Each entry has its own allocation, so the pointer that update() holds stays valid when the
    // vector grows.
    entries_.push_back(std::make_unique<Entry>(Entry{target, {}, {}}));
    e = entries_.back().get();
  }
  // Starts at once even if the action has to wait, so its start values are those of this moment.
  action->start(target);
  if (stepping_ || deferring_) {
    e->pending.push_back(std::move(action));
  } else {
    e->actions.push_back(std::move(action));
  }
}

void ActionManager::removeAll(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  // Clearing the lists is not enough: update() may hold a reference to an action that is being
  // stepped, and the flag ends it.
  for (auto& a : e->actions) a->stop();
  for (auto& a : e->pending) a->stop();
  e->actions.clear();
  e->pending.clear();
}

void ActionManager::forget(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  removeAll(target);
  e->target = nullptr;  // erased at the end of the next update, or now
  if (!stepping_) {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return x->target == nullptr; });
  }
}

void ActionManager::remove(Node* target, const ActionPtr& action) {
  Entry* e = find(target);
  if (!e || !action) return;
  action->stop();
  std::erase(e->actions, action);
  std::erase(e->pending, action);
}

int ActionManager::count(const Node* target) const {
  const Entry* e = find(target);
  return e ? static_cast<int>(e->actions.size() + e->pending.size()) : 0;
}

int ActionManager::total() const {
  int n = 0;
  for (auto& e : entries_) n += static_cast<int>(e->actions.size() + e->pending.size());
  return n;
}

void ActionManager::update(float dt) {
  stepping_ = true;
  // Entries are only appended while stepping, so indices stay valid.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    // Actions of a node that is not running keep their place and their elapsed time.
    if (!e->target || !e->target->isRunning()) continue;
    for (std::size_t k = 0; k < e->actions.size();) {
      ActionPtr a = e->actions[k];  // keep it alive through its callbacks
      if (!a->isStopped()) a->step(dt);
      if (!e->target) break;  // the node was destroyed by a callback
      // The list may have changed under us; find the action again.
      auto it = std::find(e->actions.begin(), e->actions.end(), a);
      if (it == e->actions.end()) continue;  // removed by a callback
      if (a->isDone()) {
        e->actions.erase(it);
        k = static_cast<std::size_t>(it - e->actions.begin());
      } else {
        // Counts from where the action is now: if B in A, B, C removes A, B moves to index 0 and C
        // is next at 1.
        k = static_cast<std::size_t>(it - e->actions.begin()) + 1;
      }
    }
  }
  stepping_ = false;
  for (auto& e : entries_) {
    // Joining after the pass means that the first step comes with the next update().
    for (auto& a : e->pending) e->actions.push_back(std::move(a));
    e->pending.clear();
  }
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    return !e->target || (e->actions.empty() && e->pending.empty());
  });
}

}  // namespace eng
