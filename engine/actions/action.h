// Actions: timed changes of a node (move, scale, rotate, fade, jump, progress, frame animation),
// instants (place, show, hide, call), and compositions (sequence, spawn, repeat, easing).
// Built by the short factory functions below and started with Node::runAction.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action {
 public:
  virtual ~Action() = default;
  /// Seconds; 0 for instants.
  float duration() const { return duration_; }
  /// Binds to the node and captures start values (called when the action begins).
  virtual void start(Node* target);
  /// Advances by dt seconds; returns the time left over once the action is done (else 0).
  virtual float step(float dt);
  /// Applies progress t in 0..1 (interval actions).
  virtual void update(float t) { (void)t; }
  bool isDone() const { return done_; }
  Node* target() const { return target_; }
  /// Marks the action (and everything inside it) as stopped: nothing more of it runs.
  void stop() { stopped_ = done_ = true; }
  /// True once this action or one that contains it was stopped.
  bool isStopped() const;

 protected:
  explicit Action(float duration) : duration_(duration < 0 ? 0 : duration) {}
  void adopt(const ActionPtr& child) { child->parent_ = this; }
  Node* target_ = nullptr;
  Action* parent_ = nullptr;
  bool stopped_ = false;
  float duration_;
  float elapsed_ = 0;
  bool done_ = false;
};

namespace act {

ActionPtr moveTo(float seconds, Vec2 to);
ActionPtr moveBy(float seconds, Vec2 by);
ActionPtr scaleTo(float seconds, float s);
ActionPtr scaleTo(float seconds, float sx, float sy);
/// Degrees; turns the short way round.
ActionPtr rotateTo(float seconds, float degrees);
ActionPtr rotateBy(float seconds, float degrees);
/// Opacity 0..255.
ActionPtr fadeTo(float seconds, int opacity);
/// Parabolic hops ending at `to`; with 0 seconds it arrives at once.
ActionPtr jumpTo(float seconds, Vec2 to, float height, int jumps);
/// Percentage of a ProgressTimer, from its current value.
ActionPtr progressTo(float seconds, float percent);
ActionPtr place(Vec2 at);
ActionPtr show();
ActionPtr hide();
ActionPtr delay(float seconds);
ActionPtr call(std::function<void()> fn);
/// Runs the actions one after the other; zero-length ones all run in the same step.
ActionPtr sequence(std::initializer_list<ActionPtr> actions);
ActionPtr sequence(std::vector<ActionPtr> actions);
/// Runs the actions side by side; lasts as long as the longest.
ActionPtr spawn(std::initializer_list<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);
/// Sprite frame animation: each picture for `delayPerFrame` seconds, `loops` times; the last
/// frame stays.
ActionPtr animate(std::vector<std::string> pictures, float delayPerFrame, int loops = 1);

ActionPtr easeBackIn(ActionPtr action);
ActionPtr easeBackOut(ActionPtr action);
ActionPtr easeBackInOut(ActionPtr action);
/// `period` 0.3 is the usual.
ActionPtr easeElasticInOut(ActionPtr action, float period = 0.3f);

}  // namespace act

/// The easing curves, t in 0..1.
namespace ease {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticInOut(float t, float period);
}  // namespace ease

}  // namespace eng
