/*
 * Turns a scene tree into a flat list of coloured, textured quads in world coordinates. buildFrame
 * picks the scene and hands it to visitTree, which walks the visible nodes in draw order,
 * combining transforms and opacities, and passes the list to their draw methods. addRect turns a
 * node-space rectangle into four world vertices and sends pictures that live on an atlas page to
 * that page. The order of the quads is the paint order, so nothing here sorts them to save draw
 * calls.
 */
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
  if (tex && tex->page()) {
    // An atlas picture: draw only the part of `uv` that has pixels, from its page.
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    const Rect part = tex->pagePart();
    const Vec2 off = tex->pageOffset();
    // Clips the requested uv to the pixels the page holds, as fractions of the whole picture. With
    // w = 100, off.x = 20 and a part 60 wide, a uv of 0 to 1 becomes 0.2 to 0.8.
    const float lu = std::max(uv.minX(), off.x / w),
                hu = std::min(uv.maxX(), (off.x + part.size.width) / w);
    const float lv = std::max(uv.minY(), off.y / h),
                hv = std::min(uv.maxY(), (off.y + part.size.height) / h);
    // No overlap means nothing to draw. The size tests also keep the divisions below away from
    // zero.
    if (lu >= hu || lv >= hv || uv.size.width <= 0 || uv.size.height <= 0) return;
    // Fractions of the requested uv rectangle: u runs with local x (mirrored when flipped),
    // v runs down while local y runs up.
    const float fu0 = (lu - uv.minX()) / uv.size.width, fu1 = (hu - uv.minX()) / uv.size.width;
    const float fv0 = (lv - uv.minY()) / uv.size.height, fv1 = (hv - uv.minY()) / uv.size.height;
    // Fractions 0.2 to 0.9 of a rectangle 50 wide at x = 0 cover 10 to 45; flipped they cover 5 to
    // 40, so the empty margins change sides with the picture.
    const float x0 =
        flipX ? local.maxX() - fu1 * local.size.width : local.minX() + fu0 * local.size.width;
    const float x1 =
        flipX ? local.maxX() - fu0 * local.size.width : local.minX() + fu1 * local.size.width;
    const float y0 = local.maxY() - fv1 * local.size.height,
                y1 = local.maxY() - fv0 * local.size.height;
    const auto& page = tex->page();
    const float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
    // From picture pixels to page pixels, then to page fractions. With part.minX() = 300 in the
    // example above, u starts at (300 + 0.2 * 100 - 20) / pw = 300 / pw.
    const Rect pageUv{(part.minX() + lu * w - off.x) / pw, (part.minY() + lv * h - off.y) / ph,
                      (hu - lu) * w / pw, (hv - lv) * h / ph};
    // flipX is passed on because only the rectangle has been mirrored so far, not the u
    // coordinates.
    addRect(page, {x0, y0, x1 - x0, y1 - y0}, pageUv, toWorld, r, g, b, a, flipX, blend);
    return;
  }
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

// Textures are compared by pointer, so A, A, B, A counts 3. The renderer also cuts a run at its
// chunk boundary, which is not counted here.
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

// An invisible node hides its whole subtree. Opacity stays on the 0 to 255 scale: 128 under a
// parent at 128 gives about 64.
void visit(Node* node, const Affine& parentWorld, float parentOpacity, DrawList& list) {
  if (!node->isVisible()) return;
  const Affine world = parentWorld * node->nodeToParentTransform();
  const float opacity = parentOpacity * static_cast<float>(node->getOpacity()) / 255.0f;
  const std::vector<Node*>& children = node->getChildren();
  std::size_t i = 0;
  // Relies on children being sorted by local z: the loop stops at the first one that is not
  // negative, and a negative one after it would be drawn over the node.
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
    // Rounds to the nearest step: a fade of 0.5 gives 128. The clamp keeps the cast within a byte.
    const auto alpha = static_cast<std::uint8_t>(std::clamp(fade * 255.0f + 0.5f, 0.0f, 255.0f));
    list.addRect(nullptr, {0, 0, design.width, design.height}, {0, 0, 1, 1}, Affine::identity(), 0,
                 0, 0, alpha);
  }
  return list;
}

}  // namespace eng
