// EventDispatcher: hands queued touch and key events to listeners by scene-graph priority
// (nodes drawn on top first). One-at-a-time listeners run before all-at-once ones; a claimed
// touch follows its claimant, and a swallowing claimant takes it from the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/touch.h"

namespace eng {

class Node;
class Scene;

class EventListener {
 public:
  virtual ~EventListener() = default;
  Node* node() const { return node_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

 private:
  friend class EventDispatcher;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool removed_ = false;
  std::uint64_t order_ = 0;
};

using Touches = std::vector<Touch*>;

class TouchListenerAllAtOnce : public EventListener {
 public:
  static std::shared_ptr<TouchListenerAllAtOnce> create() {
    return std::make_shared<TouchListenerAllAtOnce>();
  }
  std::function<void(const Touches&)> onTouchesBegan, onTouchesMoved, onTouchesEnded,
      onTouchesCancelled;
};

class TouchListenerOneByOne : public EventListener {
 public:
  static std::shared_ptr<TouchListenerOneByOne> create() {
    return std::make_shared<TouchListenerOneByOne>();
  }
  /// Return true to claim the touch (and get its moves and end).
  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved, onTouchEnded, onTouchCancelled;
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;
};

class KeyboardListener : public EventListener {
 public:
  static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }
  std::function<void(KeyCode)> onKeyPressed, onKeyReleased;
};

class EventDispatcher {
 public:
  enum class TouchPhase { Began, Moved, Ended, Cancelled };

  /// The listener lives while its node does; it hears events only while the node runs.
  void addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
  void removeListener(const std::shared_ptr<EventListener>& listener);
  void removeListenersForNode(Node* node);
  /// The global switch: false stops all dispatch.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  /// Dispatches one touch event of the running scene; `touches` lists the touches of the
  /// event, first finger first.
  void dispatchTouches(Scene* running, TouchPhase phase, const Touches& touches);
  void dispatchKey(Scene* running, KeyCode key, bool pressed);
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::shared_ptr<EventListener>> ordered(Scene* running);
  std::vector<std::shared_ptr<EventListener>> listeners_;
  std::uint64_t nextOrder_ = 0;
  bool enabled_ = true;
};

}  // namespace eng
