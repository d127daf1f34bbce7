// The celebration layer: a star burst with a cheer for each finished step, a full-screen
// sparkle when the level is complete.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"

/// The celebration layer; each level adds one at z 100, over the panel.
class Particle : public eng::Layer {
 public:
  /// A new effects layer handed to the release pool; null on failure.
  static Particle* create();

  /// Where the next burst goes (layer units); set by showParticle.
  eng::Vec2 burstPosition;
  /// Layout factors read at creation (1 under the exact-fit design resolution).
  float layoutScaleX = 1, layoutScaleY = 1, layoutScale = 1;

  /// Stores `position`, then after `delay` s bursts there (the level sparkle if `levelComplete`).
  void showParticle(eng::Vec2 position, bool levelComplete, float delay);
  /// The full-screen sparkle, emitted for 0.5 s, with one cheer.
  void levelCompleteParticle();
  /// The star burst, emitted for 0.5 s, with two cheers.
  void eventCompleteParticle();

  /// The class name for logs and dumps.
  const char* className() const override { return "Particle"; }

 protected:
  Particle() = default;
  bool init();

 private:
  unsigned nextBurst_ = 0;  // numbers the pending burst timers
};
