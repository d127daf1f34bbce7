#include "engine/render/screenshot.h"

#include "engine/assets/image.h"
#include "engine/scene/scene_manager.h"

namespace eng {

void drawFrame(Renderer& renderer, SceneManager& manager, int width, int height,
               const OverlayFn& overlay) {
  DrawList frame = buildFrame(manager);
  renderer.draw(frame, manager.getWinSize(), width, height, true);
  if (!overlay) return;
  const Size pixels{static_cast<float>(width), static_cast<float>(height)};
  DrawList extra;
  overlay(extra, pixels);
  if (!extra.quads().empty()) renderer.draw(extra, pixels, width, height, false);
}

bool writeFramebufferPng(const Renderer& renderer, const std::string& path, int width, int height) {
  return writePng(path, renderer.readPixels(width, height));
}

}  // namespace eng
