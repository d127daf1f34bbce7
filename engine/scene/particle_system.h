// ParticleSystem: a gravity or radial emitter described by a particle-designer plist.
// It simulates in its per-frame update (so it pauses with the scene manager) and draws quads.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/emitter.h"
#include "engine/scene/node.h"

namespace eng {

class Texture;

class ParticleSystem : public Node {
 public:
  /// Loads the plist (a missing or malformed file gives the default emitter and one warning).
  static ParticleSystem* create(const std::string& plist);
  static ParticleSystem* createWithDef(const EmitterDef& def);

  /// Emission duration in seconds; -1 emits for ever.
  void setDuration(float seconds) { def_.duration = seconds; }
  float getDuration() const { return def_.duration; }
  /// Starts emitting again from the beginning.
  void resetSystem();
  /// Stops emitting; live particles finish their lives.
  void stopSystem();
  bool isActive() const { return active_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const EmitterDef& def() const { return def_; }

  void update(float dt) override;
  std::string pictureName() const override { return plist_; }
  const char* className() const override { return "ParticleSystem"; }
  void draw(DrawList& list, const Affine& toWorld, float opacity) override;

  struct Particle {
    Vec2 pos, start, dir;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radial mode
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
  };

 protected:
  ParticleSystem() = default;

 private:
  void init();
  void setupTexture();
  void emitOne();
  /// Uniform in [-1, 1] from rng_ (the same sequence on every platform).
  float random11();
  EmitterDef def_;
  std::string plist_;
  std::shared_ptr<Texture> texture_;
  std::vector<Particle> particles_;
  bool active_ = true;
  float elapsed_ = 0, emitCounter_ = 0;
  std::mt19937 rng_{12345};
};

}  // namespace eng
