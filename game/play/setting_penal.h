// The game panel every level lays over its play field: menu, more and next buttons, the
// progress bar that slides in while a tool works, and every sound the levels play.
#pragma once

#include <string>

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

/// The game panel layer; each level adds one at z 100.
class setting_penal : public eng::Layer {
 public:
  /// A new panel handed to the release pool; null on failure.
  static setting_penal* create();

  /// The buttons and the bar, named like the members ("nextButton", "progressFront").
  eng::Sprite* menuButton = nullptr;
  eng::Sprite* moreButton = nullptr;
  eng::Sprite* nextButton = nullptr;
  eng::Sprite* progressBack = nullptr;
  eng::ProgressTimer* progressFront = nullptr;
  /// Effect id of the last looping or timed sound.
  unsigned soundId = 0;
  /// A timed sound is playing (cleared by stopSound and stopAllSound).
  bool soundBusy = false;
  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// The scene size read at creation (768 x 1024 design points).
  eng::Size sceneSize;

  /// percent 0 (empty) .. 100 (full).
  void setprogressbar(float percent);
  /// Moves the bar's frame to `position` (layer units, not scaled) in 0.5 s after `delay` s.
  void Moveprogressbar(eng::Vec2 position, float delay);
  /// Grows the next button in and pulses it for ever.
  void ShowNextButton();

  /// One-shot effect.
  void PlaySound(const std::string& name);
  /// Looping if `loop`; keeps the id in soundId.
  void PlaySound(const std::string& name, bool loop);
  /// Timed sound: plays once unless one is still busy; stopSound runs after `seconds`.
  void PlaySound(const std::string& name, float seconds);
  /// The second argument is a bool (loop) or a float (seconds), nothing that converts to either:
  /// `PlaySound(name, 1)` or `PlaySound(name, 1.0)` does not build.
  template <class T>
  void PlaySound(const std::string& name, T) = delete;
  /// Stops the sound in soundId and clears soundBusy.
  void stopSound();
  /// Stops every effect and clears soundBusy.
  void stopAllSound();
  /// "tools_picked.mp3".
  void ToolPickSound();
  /// "general_tools_back_to_place.mp3".
  void ToolDropSound();
  /// "pop_up_open.mp3" when `open`, else "pop_up_close.mp3".
  void popupOpenClose(bool open);

  /// The class name for logs and dumps.
  const char* className() const override { return "setting_penal"; }

 protected:
  setting_penal() = default;
  bool init();
  /// The button logic for a touch that begins at `p` (panel coordinates): menu pauses the game
  /// under the scene flow's pause popup, next opens its scene after a level.
  void onTouchBegan(eng::Vec2 p);
};
