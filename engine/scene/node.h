// Node: the element of the scene tree. Position, anchor, scale, rotation, opacity, z order,
// children sorted by z then insertion; actions and timers run through the scene manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

class Action;
class DrawList;
class Scene;
using ActionPtr = std::shared_ptr<Action>;

class Node : public Ref {
 public:
  static constexpr int kNoTag = -1;
  static Node* create();

  // --- tree ---
  /// Retains the child; z is its local z order.
  void addChild(Node* child, int z = 0);
  void addChild(Node* child, int z, int tag);
  /// Releases the child, stopping its actions, timers and listeners.
  void removeChild(Node* child);
  void removeFromParent();
  void removeAllChildren();
  Node* getParent() const { return parent_; }
  /// Children in draw order: z ascending, then insertion order.
  const std::vector<Node*>& getChildren();
  /// The scene this node hangs under, or null.
  Scene* getScene();
  /// True while the node is part of the running scene.
  bool isRunning() const { return running_; }

  // --- geometry ---
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition({x, y}); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  /// Normalised: (0.5, 0.5) is the middle of the content.
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float s);
  void setScaleY(float s);
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  /// Degrees, clockwise positive.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }
  /// Layers and scenes: the position is the bottom-left corner, not the anchor's place.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  /// The content rectangle through the node-to-parent transform, made axis-aligned.
  Rect getBoundingBox() const;
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  /// World (scene) point into this node's space.
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;

  // --- look ---
  /// 0..255; out-of-range values are clamped.
  void setOpacity(int opacity);
  int getOpacity() const { return opacity_; }
  /// Own opacity times the parents' (0..255).
  float getDisplayedOpacity() const;
  void setVisible(bool v);
  bool isVisible() const { return visible_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return z_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  // --- actions ---
  /// Starts the action on this node; its first step comes in the next frame.
  ActionPtr runAction(ActionPtr action);
  void stopAllActions();
  void stopAction(const ActionPtr& action);
  /// Every running action, repeat-forever included.
  int getNumberOfRunningActions() const;

  // --- timers (seconds; they stop while the scene manager is paused) ---
  using Timer = std::function<void(float dt)>;
  /// Calls `update(dt)` every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  /// Every `interval` seconds (0: every frame), first after `delay` (default: one interval),
  /// `repeat` extra times after the first (-1: for ever).
  void schedule(Timer fn, const std::string& key, float interval = 0, int repeat = -1,
                float delay = -1);
  /// Once after `delay` seconds.
  void scheduleOnce(Timer fn, const std::string& key, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllTimers();
  bool isScheduled(const std::string& key) const;
  virtual void update(float dt) { (void)dt; }

  // --- drawing ---
  /// Adds this node's own quads (not its children's) to the draw list.
  virtual void draw(DrawList& list, const Affine& toWorld, float opacity);
  /// The picture name the node shows, for dumps ("" if none).
  virtual std::string pictureName() const { return {}; }
  /// Class name for logs and dumps.
  virtual const char* className() const { return "Node"; }

  /// Stops actions, timers and listeners of this node and its subtree (scene replacement).
  void cleanup();

  /// Number of Node objects alive in the process (tests use it to find leaks).
  static int liveCount();

 protected:
  Node();
  ~Node() override;
  virtual void onEnter();
  virtual void onExit();

 private:
  friend class SceneManager;
  void sortChildren();
  void setRunningRecursive(bool running);

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  bool childrenDirty_ = false;
  std::uint64_t arrival_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  Size contentSize_;
  bool ignoreAnchor_ = false;
  int opacity_ = 255;
  bool visible_ = true;
  Color3B color_;
  int z_ = 0;
  int tag_ = kNoTag;
  std::string name_;
  bool running_ = false;
};

}  // namespace eng
