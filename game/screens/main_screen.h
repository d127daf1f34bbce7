// The title screen: backdrop and title, a play button to the level selection and a more-games
// button for the ad SDK's page.
#pragma once

#include "engine/assets/scene_groups.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

/// The title screen's layer, alone in its scene.
class MainScreen : public eng::Layer {
 public:
  /// A scene holding a new title layer (empty if the layer could not be set up).
  static eng::Scene* createScene();
  /// The asset groups a change to this screen names.
  static eng::SceneGroups sceneGroups();

  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// The pictures, named like the members ("playButton"); all at z 0.
  eng::Sprite* background = nullptr;
  eng::Sprite* shadow = nullptr;
  eng::Sprite* playButton = nullptr;
  eng::Sprite* moreButton = nullptr;
  eng::Sprite* title = nullptr;
  /// The icon-ad frame, or null when no icon ad is placed.
  eng::Sprite* iconAd = nullptr;

  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// The class name for logs and dumps.
  const char* className() const override { return "MainScreen"; }

 private:
  MainScreen() = default;
  bool init();
  void onTouchBegan(eng::Vec2 p);
};
