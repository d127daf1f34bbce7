// Layer and Scene: full-screen nodes whose position is their bottom-left corner; a scene is the
// root the scene manager runs.
#pragma once

#include "engine/scene/node.h"

namespace eng {

/// Content size is the scene size; anchor (0.5, 0.5); scales and rotates about its anchor.
class Layer : public Node {
 public:
  static Layer* create();
  const char* className() const override { return "Layer"; }

 protected:
  Layer();
};

class Scene : public Node {
 public:
  static Scene* create();
  const char* className() const override { return "Scene"; }
  /// The budget units (ParticleSystem::kSceneParticleBudget) its particle systems' live
  /// particles cost together.
  int particleCost() const { return particleCost_; }
  void addParticleCost(int change) { particleCost_ += change; }

 protected:
  Scene();

 private:
  int particleCost_ = 0;
};

}  // namespace eng
