#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/assets/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"

namespace eng {

void DrawList::addRect(const std::shared_ptr<Texture>& tex, const Rect& local, const Rect& uv,
                       const Affine& toWorld, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a, bool flipX, Blend blend) {
  float u0 = uv.minX(), u1 = uv.maxX();
  if (flipX) std::swap(u0, u1);
  // v grows downwards in the picture: the top edge of the rectangle samples uv.minY.
  const float vTop = uv.minY(), vBottom = uv.maxY();
  Quad q;
  const Vec2 corners[4] = {{local.minX(), local.minY()},
                           {local.maxX(), local.minY()},
                           {local.minX(), local.maxY()},
                           {local.maxX(), local.maxY()}};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {vBottom, vBottom, vTop, vTop};
  for (int i = 0; i < 4; ++i) {
    Vec2 w = toWorld.apply(corners[i]);
    q.v[i] = {w.x, w.y, us[i], vs[i]};
  }
  q.r = r;
  q.g = g;
  q.b = b;
  q.a = a;
  q.texture = tex;
  q.blend = blend;
  quads_.push_back(std::move(q));
}

int DrawList::batchCount() const {
  int runs = 0;
  const Quad* prev = nullptr;
  for (const Quad& q : quads_) {
    if (!prev || prev->texture.get() != q.texture.get() || prev->blend != q.blend) ++runs;
    prev = &q;
  }
  return runs;
}

namespace {

void visit(Node* node, const Affine& parentWorld, float parentOpacity, DrawList& list) {
  if (!node->isVisible()) return;
  const Affine world = parentWorld * node->nodeToParentTransform();
  const float opacity = parentOpacity * static_cast<float>(node->getOpacity()) / 255.0f;
  const std::vector<Node*>& children = node->getChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    visit(children[i], world, opacity, list);
  node->draw(list, world, opacity);
  for (; i < children.size(); ++i) visit(children[i], world, opacity, list);
}

}  // namespace

void visitTree(Node* root, DrawList& list) {
  if (!root) return;
  visit(root, Affine::identity(), 255.0f, list);
}

DrawList buildFrame(SceneManager& manager) {
  DrawList list;
  Node* scene = manager.getOutgoingScene();
  if (!scene) scene = manager.getRunningScene();
  visitTree(scene, list);
  const float fade = manager.fadeOverlay();
  if (fade > 0) {
    const Size design = manager.getWinSize();
    const auto alpha = static_cast<std::uint8_t>(std::clamp(fade * 255.0f + 0.5f, 0.0f, 255.0f));
    list.addRect(nullptr, {0, 0, design.width, design.height}, {0, 0, 1, 1}, Affine::identity(), 0,
                 0, 0, alpha);
  }
  return list;
}

}  // namespace eng
