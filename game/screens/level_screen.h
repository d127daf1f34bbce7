// The level selection screen: seven patient buttons that open their levels after an
// interstitial, a home button back to the title and a more-games button.
#pragma once

#include "engine/assets/scene_groups.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/levels/levels.h"

/// The level selection's layer, alone in its scene.
class LevelScreen : public eng::Layer {
 public:
  /// A scene holding a new level-selection layer (empty if the layer could not be set up).
  static eng::Scene* createScene();
  /// The asset groups a change to this screen names.
  static eng::SceneGroups sceneGroups();

  /// Slots of `buttons`: the level buttons 1..kLevelCount first, then home, more and the
  /// icon-ad frame.
  static constexpr int kHome = kLevelCount, kMore = kLevelCount + 1, kIconAd = kLevelCount + 2;

  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// "Levelbg.png", named "background".
  eng::Sprite* background = nullptr;
  /// Named "buttons[0]".."buttons[kMore]"; the last slot is the icon ad ("iconAd") or null.
  eng::Sprite* buttons[kIconAd + 1] = {};

  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// The class name for logs and dumps.
  const char* className() const override { return "LevelScreen"; }

 private:
  LevelScreen() = default;
  bool init();
  void onTouchBegan(eng::Vec2 p);
};
