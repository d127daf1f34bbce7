// The loading screen between two levels: a rectangle ad, a bar that fills for about five
// seconds, then an interstitial and the level after the one recorded in whichLevel.
#pragma once

#include "engine/assets/scene_groups.h"
#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace eng {
class Scene;
class Touch;
}  // namespace eng

/// The loading screen's layer, alone in its scene.
class Loading_AD : public eng::Layer {
 public:
  /// A new scene holding a new loading screen.
  static eng::Scene* createScene();
  /// The asset groups a change to this screen names.
  static eng::SceneGroups sceneGroups();

  /// Window size in pixels (e.g. 768 x 1024).
  float windowWidth = 0, windowHeight = 0;
  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// The pictures, named like the members ("progressFront", "loadingText").
  eng::Sprite* background = nullptr;
  eng::Sprite* progressBack = nullptr;
  eng::ProgressTimer* progressFront = nullptr;
  eng::Sprite* loadingText = nullptr;
  eng::Sprite* moreButton = nullptr;
  /// The pulsing icon-ad frame, or null when no icon ad is loaded.
  eng::Sprite* iconAd = nullptr;

  /// Shows the loading text and starts the fill ticks (every 0.1 s).
  void progressbar_fill_start(float dt);
  /// One fill tick: +2 %, or, once full, the ads and the next level.
  void progress_done(float dt);

  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// The class name for logs and dumps.
  const char* className() const override { return "Loading_AD"; }

 protected:
  Loading_AD() = default;
  bool init();
  bool onTouchBegan(eng::Touch* touch);
};
