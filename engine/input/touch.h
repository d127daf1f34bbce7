// Touch and key events as the dispatcher hands them out.
#pragma once

#include "engine/core/geometry.h"

namespace eng {

class Touch {
 public:
  Touch(int id, Vec2 location, Vec2 locationInView)
      : id_(id),
        location_(location),
        start_(location),
        previous_(location),
        view_(locationInView) {}
  int getID() const { return id_; }
  /// Design space (origin bottom left, y up).
  Vec2 getLocation() const { return location_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getPreviousLocation() const { return previous_; }
  /// View pixels (origin top left); SceneManager::convertToGL maps them to design space.
  Vec2 getLocationInView() const { return view_; }
  void moveTo(Vec2 location, Vec2 inView) {
    previous_ = location_;
    location_ = location;
    view_ = inView;
  }

 private:
  int id_;
  Vec2 location_, start_, previous_, view_;
};

enum class KeyCode { Back, Menu, Other };

}  // namespace eng
