// The exit confirmation popup over a paused level: yes leaves for the level selection, no
// resumes the level; a rectangle ad replaces the top banner while it is open.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace eng {
class Scene;
}

/// The exit popup's layer; the game panel adds it over the paused level.
class Exit_PopUp_Ad_View : public eng::Layer {
 public:
  /// A scene holding a new popup (the game adds the popup to the panel instead).
  static eng::Scene* scene();
  /// A new popup handed to the release pool; null on failure. Sets open_check to 1.
  static Exit_PopUp_Ad_View* create();

  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// Second copies of the axis factors (the message's scale).
  float messageScaleX = 1, messageScaleY = 1;
  /// Full-window button that takes every touch aimed at the paused level.
  eng::Button* background = nullptr;
  /// "all-changes-will-be-lost..png"; the buttons are named like the members ("noButton").
  eng::Sprite* message = nullptr;
  eng::Button* yesButton = nullptr;
  eng::Button* noButton = nullptr;
  eng::Button* moreButton = nullptr;

  /// Button handlers: each acts on a touch that begins on its button.
  void Yes_touchEvent(eng::Button* sender, eng::Button::TouchEventType type);
  void No_touchEvent(eng::Button* sender, eng::Button::TouchEventType type);
  void More_touchEvent(eng::Button* sender, eng::Button::TouchEventType type);
  /// The background button's handler: does nothing.
  void touchEvent(eng::Button* sender, eng::Button::TouchEventType type);

  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// The class name for logs and dumps.
  const char* className() const override { return "Exit_PopUp_Ad_View"; }

 protected:
  Exit_PopUp_Ad_View() = default;
  bool init();
};
