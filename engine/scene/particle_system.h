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

class Scene;
class Texture;

class ParticleSystem : public Node {
 public:
  /// What the live particles of one running scene's systems may cost together, in units: a
  /// particle up to kBudgetSide points across costs one, a bigger one its largest area in
  /// squares of that side (so the budget bounds both the count and the area drawn). A system
  /// emits only while its scene is under the budget.
  static constexpr int kSceneParticleBudget = 2000;
  static constexpr float kBudgetSide = 64;

  /// Loads the plist, read once per scene group (a missing or malformed file gives the default
  /// emitter and one warning; settings out of range are kept in it with one warning).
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
    int cost = 1;  // units of the scene's budget
  };

 protected:
  ParticleSystem() = default;
  void onExit() override;

 private:
  void init(std::shared_ptr<Texture> embedded = nullptr);
  void setupTexture(std::shared_ptr<Texture> embedded);
  /// Brings the running scene's particle cost up to date with this system's; its scene, or
  /// null when it runs in none.
  Scene* recount();
  void leaveCount();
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
  int cost_ = 0;                // budget units of the live particles
  Scene* countedIn_ = nullptr;  // the scene whose count holds them
  int counted_ = 0;
};

}  // namespace eng
