/*
 * Keeps the scene tree and turns each node's position, anchor, scale and rotation into transforms.
 * A parent holds one reference per child, while the child's link back is a plain pointer that is
 * cleared when they part. Running state spreads down from a node to its subtree, and child order
 * is sorted only when asked for. Actions, timers and listeners live in the scene manager under the
 * node's address, so removal and destruction both clear them there.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"

namespace eng {

namespace {
int g_live = 0;
// One counter serves the whole process, so a child that is removed and added again counts as the
// newest among its siblings.
std::uint64_t g_arrival = 0;
}  // namespace

Node::Node() {
  ++g_live;
}

Node::~Node() {
  // Children were retained by addChild; the tree owns them.
  for (Node* c : children_) {
    // A child retained elsewhere outlives this node, so its link must be cleared before the
    // release.
    c->parent_ = nullptr;
    c->release();
  }
  auto& sm = SceneManager::instance();
  sm.actions().forget(this);
  sm.scheduler().unscheduleAll(this);
  sm.dispatcher().removeListenersForNode(this);
  --g_live;
}

int Node::liveCount() {
  return g_live;
}

Node* Node::create() {
  return autoreleased(new Node());
}

void Node::addChild(Node* child, int z) {
  addChild(child, z, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int z, int tag) {
  // A child that already has a parent is ignored, not moved: remove it from the old one first.
  if (!child || child->parent_ || child == this) return;
  child->retain();
  child->parent_ = this;
  child->z_ = z;
  child->tag_ = tag;
  child->arrival_ = ++g_arrival;
  children_.push_back(child);
  childrenDirty_ = true;
  // Comes last so that onEnter() already finds the parent and can reach the scene.
  if (running_) child->setRunningRecursive(true);
}

void Node::removeChild(Node* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  if (child->running_) child->setRunningRecursive(false);
  child->cleanup();
  child->parent_ = nullptr;
  // The release may delete the child, so nothing may touch it afterwards. The parent link is
  // cleared only after onExit() and cleanup(), which can still look up the tree.
  child->release();
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
  while (!children_.empty()) removeChild(children_.back());
}

const std::vector<Node*>& Node::getChildren() {
  sortChildren();
  return children_;
}

void Node::sortChildren() {
  if (!childrenDirty_) return;
  // Children with z 1, 0, 0 that arrived as 5, 6, 7 end up in arrival order 6, 7, 5.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

Scene* Node::getScene() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost node is not a Scene, as in a subtree not yet attached.
  return dynamic_cast<Scene*>(n);
}

void Node::setRunningRecursive(bool running) {
  // Children added inside onEnter() were already started by addChild(); this check keeps the loop
  // below from entering them twice.
  if (running_ == running) return;
  if (running) {
    onEnter();
  } else {
    onExit();
  }
  for (Node* c : children_) c->setRunningRecursive(running);
}

// Overrides must call this base version, since the running flag is set here and addChild() relies
// on it.
void Node::onEnter() {
  running_ = true;
}
void Node::onExit() {
  running_ = false;
}

void Node::cleanup() {
  auto& sm = SceneManager::instance();
  sm.actions().removeAll(this);
  sm.scheduler().unscheduleAll(this);
  sm.dispatcher().removeListenersForNode(this);
  for (Node* c : children_) c->cleanup();
}

void Node::setPosition(Vec2 p) {
  position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
}
void Node::setScale(float s) {
  scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
}
void Node::setScaleX(float s) {
  scaleX_ = s;
}
void Node::setScaleY(float s) {
  scaleY_ = s;
}
void Node::setRotation(float degrees) {
  rotation_ = degrees;
}
void Node::setContentSize(Size s) {
  contentSize_ = s;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
}

void Node::setOpacity(int opacity) {
  opacity_ = std::clamp(opacity, 0, 255);
}

float Node::getDisplayedOpacity() const {
  float o = static_cast<float>(opacity_);
  // Opacity 128 under a parent of 128 gives 128 * 128 / 255, about 64.
  for (const Node* p = parent_; p; p = p->parent_) o *= p->opacity_ / 255.0f;
  return o;
}

void Node::setVisible(bool v) {
  visible_ = v;
}

void Node::setLocalZOrder(int z) {
  if (z_ == z) return;
  z_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

// Scales, then rotates, about the anchor. A 100 x 50 node at (200, 100) with anchor (0.5, 0.5) and
// scale 2 has ap (50, 25) and off (-100, -50), so its corner lands at (100, 50) and its middle
// stays at (200, 100).
Affine Node::nodeToParentTransform() const {
  Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
  float rad = rotation_ * static_cast<float>(std::numbers::pi) / 180.0f;
  float c = std::cos(rad), s = std::sin(rad);
  // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
  Affine rs{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
  // Must run while tx and ty are still zero, or the translation would be counted twice.
  Vec2 off = rs.apply(-ap);
  rs.tx = pos.x + off.x;
  rs.ty = pos.y + off.y;
  return rs;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  // Each ancestor multiplies from the left, so a point passes through the nearest transform first.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return nodeToWorldTransform().apply(local);
}

ActionPtr Node::runAction(ActionPtr action) {
  if (!action) return action;
  SceneManager::instance().actions().add(this, action);
  return action;
}

void Node::stopAllActions() {
  SceneManager::instance().actions().removeAll(this);
}

void Node::stopAction(const ActionPtr& action) {
  SceneManager::instance().actions().remove(this, action);
}

int Node::getNumberOfRunningActions() const {
  return SceneManager::instance().actions().count(this);
}

void Node::scheduleUpdate() {
  // The timer captures a bare pointer to this node, which is why the destructor unschedules
  // everything.
  schedule([this](float dt) { update(dt); }, "__update", 0, -1, 0);
}

void Node::unscheduleUpdate() {
  unschedule("__update");
}

void Node::schedule(Timer fn, const std::string& key, float interval, int repeat, float delay) {
  SceneManager::instance().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(Timer fn, const std::string& key, float delay) {
  // A repeat of 0 means no runs after the first.
  schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
  SceneManager::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAllTimers() {
  SceneManager::instance().scheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  return SceneManager::instance().scheduler().isScheduled(this, key);
}

void Node::draw(DrawList&, const Affine&, float) {}

}  // namespace eng
