// The celebration layer: a star burst with a cheer for each finished step, a full-screen
// sparkle when the level is complete.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"

class Particle : public eng::Layer {
 public:
  static Particle* create();

  eng::Vec2 burstPosition;
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;

  /// Stores `position`, then after `delay` s bursts there (the level sparkle if `levelComplete`).
  void showParticle(eng::Vec2 position, bool levelComplete, float delay);
  void levelCompleteParticle();
  void eventCompleteParticle();

  const char* className() const override { return "Particle"; }

 protected:
  Particle() = default;
  bool init();

 private:
  unsigned nextBurst_ = 0;  // numbers the pending burst timers
};
