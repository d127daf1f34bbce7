// The splash screen: the maker's three-word logo flies in, a bar fills with a counting
// percentage, then a play button (to the title) and a more-games button slide in.
#pragma once

#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

/// The splash's layer, alone in its scene.
class QuillopLoadingScreen : public eng::Layer {
 public:
  /// A scene holding a new splash layer (empty if the layer could not be set up).
  static eng::Scene* createScene();

  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;
  /// The logo words' target scale (the same values as the layout factors).
  float logoScaleX = 1, logoScaleY = 1;
  /// The pictures, named like the members ("logoWord1", "fill", "percentLabel").
  eng::Sprite* background = nullptr;
  eng::Sprite* logoWord1 = nullptr;
  eng::Sprite* logoWord2 = nullptr;
  eng::Sprite* logoWord3 = nullptr;
  eng::Sprite* barBack = nullptr;
  eng::ProgressTimer* fill = nullptr;
  eng::Label* percentLabel = nullptr;
  eng::Sprite* playButton = nullptr;
  eng::Sprite* moreButton = nullptr;
  /// Percentage shown by the label: 0, then 2, 4 .. 100.
  int counter = 0;

  /// Starts the fill: progress_done every 0.1 s.
  void progressbar_fill_start();
  /// One fill tick: bar and counter up by 2; past 99 the buttons slide in and the ticks stop.
  void progress_done(float dt);

  /// Switch the engine's event dispatching on / off.
  void TouchOn();
  void TouchOff();
  /// Does nothing.
  void EntrySound() {}
  /// The class name for logs and dumps.
  const char* className() const override { return "QuillopLoadingScreen"; }

 private:
  QuillopLoadingScreen() = default;
  bool init();
  bool onTouchBegan(eng::Touch* touch);
};
