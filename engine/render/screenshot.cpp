/*
 * Builds one frame as two quad lists, the scene's and the host overlay's, and sends them to the
 * renderer in that order. One path draws unconditionally; the other first asks whether the
 * pictures are uploaded, then whether the lists differ from the last frame let through, and draws
 * only if both hold. The gate carries the state between those calls.
 */
#include "engine/render/screenshot.h"

#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/scene/scene_manager.h"

namespace eng {

namespace {

void drawLists(Renderer& renderer, const DrawList& scene, const DrawList& overlay, Size design,
               int width, int height) {
  renderer.beginFrame();
  renderer.draw(scene, design, width, height, true);
  // With the framebuffer size standing in for the design size, one overlay unit is one pixel.
  const Size pixels{static_cast<float>(width), static_cast<float>(height)};
  if (!overlay.quads().empty()) renderer.draw(overlay, pixels, width, height, false);
}

DrawList overlayList(const OverlayFn& overlay, int width, int height) {
  DrawList extra;
  if (overlay) overlay(extra, {static_cast<float>(width), static_cast<float>(height)});
  return extra;
}

}  // namespace

void drawFrame(Renderer& renderer, SceneManager& manager, int width, int height,
               const OverlayFn& overlay) {
  drawLists(renderer, buildFrame(manager), overlayList(overlay, width, height),
            manager.getWinSize(), width, height);
}

void FrameGate::mark(const DrawList& list, std::vector<Mark>& out) {
  for (const Quad& q : list.quads()) {
    // Keeping the id instead of the pointer lets the texture be freed while its mark remains; 0
    // marks a quad without one.
    const std::uint64_t texture = q.texture ? q.texture->id() : 0;
    out.push_back(Mark{{q.v[0], q.v[1], q.v[2], q.v[3]}, q.r, q.g, q.b, q.a, texture, q.blend});
  }
}

bool FrameGate::changed(const DrawList& scene, const DrawList& overlay, int width, int height) {
  next_.clear();
  mark(scene, next_);
  // A marker between the lists: a quad moving from the scene to the overlay is a change.
  next_.push_back(Mark{});
  mark(overlay, next_);
  const bool same = valid_ && width == width_ && height == height_ && next_ == last_;
  if (same) return false;
  // The swap keeps both buffers' capacity for reuse; the old marks left in next_ are cleared by
  // the next call.
  last_.swap(next_);
  width_ = width;
  height_ = height;
  valid_ = true;
  return true;
}

bool frameReady(Renderer& renderer, FrameGate& gate, const DrawList& scene, const DrawList& overlay,
                std::size_t budget) {
  gate.holding_ = false;
  // A blank screen waits for its pictures in draw(), unless the host decodes them.
  if (!gate.showsAFrame() && !renderer.decodesElsewhere()) return true;
  gate.holding_ = !renderer.prepare({&scene, &overlay}, budget);
  return !gate.holding_;
}

bool drawFrameIfChanged(Renderer& renderer, FrameGate& gate, SceneManager& manager, int width,
                        int height, const OverlayFn& overlay,
                        std::optional<std::size_t> uploadBudget, const SceneFn& sceneReady) {
  DrawList scene = buildFrame(manager);
  DrawList extra = overlayList(overlay, width, height);
  // This must come before changed(), which records the frame as shown: a frame recorded while held
  // back would compare equal later and not be drawn.
  if (uploadBudget && !frameReady(renderer, gate, scene, extra, *uploadBudget)) return false;
  if (sceneReady) sceneReady(scene, {static_cast<float>(width), static_cast<float>(height)});
  if (!gate.changed(scene, extra, width, height)) return false;
  drawLists(renderer, scene, extra, manager.getWinSize(), width, height);
  return true;
}

bool writeFramebufferPng(const Renderer& renderer, const std::string& path, int width, int height) {
  return writePng(path, renderer.readPixels(width, height));
}

}  // namespace eng
