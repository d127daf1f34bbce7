// ActionManager: steps every running action once a frame, target by target in the order the
// targets first got an action. Safe against actions stopped or nodes released from callbacks.
#pragma once

#include <memory>
#include <vector>

#include "engine/actions/action.h"

namespace eng {

class ActionManager {
 public:
  void add(Node* target, ActionPtr action);
  void removeAll(Node* target);
  /// Drops everything of a node that is being destroyed.
  void forget(Node* target);
  void remove(Node* target, const ActionPtr& action);
  int count(const Node* target) const;
  /// Advances every action; actions added during this call start stepping next frame.
  void update(float dt);
  /// While on, new actions wait for the next update() to join (the input phase of a frame, so
  /// that an action run from a touch handler takes its first step in the next frame).
  void setDeferring(bool on) { deferring_ = on; }
  /// Running actions over all targets.
  int total() const;

 private:
  struct Entry {
    Node* target;
    std::vector<ActionPtr> actions;
    std::vector<ActionPtr> pending;  // added while stepping; join next frame
  };
  Entry* find(const Node* target);
  const Entry* find(const Node* target) const;
  std::vector<std::unique_ptr<Entry>> entries_;
  bool stepping_ = false;
  bool deferring_ = false;
};

}  // namespace eng
