// Frame drawing shared by every GL host: the scene in design space, then a host overlay in
// pixels, and a read-back of the result as a PNG file.
#pragma once

#include <functional>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace eng {

/// Fills a host overlay list; `pixels` is the framebuffer size (origin bottom left).
using OverlayFn = std::function<void(DrawList& overlay, Size pixels)>;

/// Clears and draws `manager`'s frame (design space) onto the current framebuffer of
/// `width` x `height` pixels (e.g. 768 x 1024), then `overlay` in pixel space on top.
void drawFrame(Renderer& renderer, SceneManager& manager, int width, int height,
               const OverlayFn& overlay = {});
/// Reads the current framebuffer and writes it as PNG; false if the file cannot be written.
bool writeFramebufferPng(const Renderer& renderer, const std::string& path, int width, int height);

}  // namespace eng
