// DrawList: the quads of one frame in draw order, in world (design) coordinates, built by
// visiting the running scene. The renderer alone turns it into GPU calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class Texture;
class SceneManager;
class Node;

enum class Blend { Alpha, Premultiplied, Additive };

struct Vertex {
  float x, y;  // world coordinates
  float u, v;  // texture coordinates, v = 0 at the picture's top row
  bool operator==(const Vertex&) const = default;
};

struct Quad {
  Vertex v[4];  // bottom-left, bottom-right, top-left, top-right
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  /// Null draws a solid colour.
  std::shared_ptr<Texture> texture;
  Blend blend = Blend::Alpha;
};

class DrawList {
 public:
  void add(Quad q) { quads_.push_back(std::move(q)); }
  /// A quad covering `local` rectangle (node space) through `toWorld`, with the picture's
  /// sub-rectangle `uv` (normalised, v = 0 at the top).
  void addRect(const std::shared_ptr<Texture>& tex, const Rect& local, const Rect& uv,
               const Affine& toWorld, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a, bool flipX = false, Blend blend = Blend::Alpha);
  const std::vector<Quad>& quads() const { return quads_; }
  void clear() { quads_.clear(); }
  /// Runs of consecutive quads sharing texture and blend: the draw calls it will cost.
  int batchCount() const;

 private:
  std::vector<Quad> quads_;
};

/// Visits `root` and its visible subtree in draw order (children with z < 0, the node, the
/// rest), composing transforms and opacities.
void visitTree(Node* root, DrawList& list);
/// The whole frame: the running scene (or the outgoing one during a fade) and the fade overlay.
DrawList buildFrame(SceneManager& manager);

}  // namespace eng
