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

 protected:
  Scene();
};

}  // namespace eng
