// Button widget: a picture that reports touch began, moved, ended and cancelled to a callback;
// it swallows touches that begin inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/sprite.h"

namespace eng {

class TouchListenerOneByOne;

class Button : public Sprite {
 public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using Callback = std::function<void(Button* sender, TouchEventType type)>;

  /// `pressed` and `disabled` may be empty (the normal picture is used).
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "");
  void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  const char* className() const override { return "Button"; }

 protected:
  Button() = default;
  void onEnter() override;

 private:
  bool hit(Vec2 world) const;
  Callback callback_;
  std::string normal_, pressed_;
  bool enabled_ = true;
  std::shared_ptr<TouchListenerOneByOne> listener_;  // the one registered while in the tree
};

}  // namespace eng
