// Frame drawing shared by every GL host: the scene in design space, then a host overlay in
// pixels, and a read-back of the result as a PNG file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace eng {

/// Fills a host overlay list; `pixels` is the framebuffer size (origin bottom left).
using OverlayFn = std::function<void(DrawList& overlay, Size pixels)>;

/// Clears and draws `manager`'s frame (design space) onto the current framebuffer of
/// `width` x `height` pixels (e.g. 768 x 1024), then `overlay` in pixel space on top.
void drawFrame(Renderer& renderer, SceneManager& manager, int width, int height,
               const OverlayFn& overlay = {});
/// What the screen showed last: the quads of the scene and the overlay and the viewport size,
/// kept without holding any texture. A host asks it whether a new frame would look different.
class FrameGate {
 public:
  /// True (and remembers this frame) when `scene` + `overlay` at `width` x `height` differ from
  /// the last frame shown.
  bool changed(const DrawList& scene, const DrawList& overlay, int width, int height);
  /// The screen must be drawn again whatever it holds (window exposed, context made anew).
  void forget() { valid_ = false; }
  /// True once a frame went through since the last forget(): the screen shows something.
  bool showsAFrame() const { return valid_; }
  /// True while a new frame waits for its pictures (frameReady() said no): the host must come
  /// back soon, though nothing moves.
  bool holding() const { return holding_; }

 private:
  struct Mark {
    Vertex v[4];
    std::uint8_t r, g, b, a;
    std::uint64_t texture;
    Blend blend;
    bool operator==(const Mark&) const = default;
  };
  static void mark(const DrawList& list, std::vector<Mark>& out);
  std::vector<Mark> last_, next_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
  bool holding_ = false;
  friend bool frameReady(Renderer&, FrameGate&, const DrawList&, const DrawList&, std::size_t);
};

/// Bytes a window host uploads per frame at most while the screen keeps showing the last frame.
constexpr std::size_t kFrameUploadBudget = 3u << 20;
/// Whether the frame of `scene` and `overlay` can be drawn now: its pictures on the GPU, after
/// uploading `budget` bytes more of them. Until then the screen keeps showing the last frame
/// (the game clock runs on); a screen that shows nothing yet waits for them instead (true),
/// unless the renderer's pictures are decoded by the host (it then shows nothing until they are
/// up).
bool frameReady(Renderer& renderer, FrameGate& gate, const DrawList& scene, const DrawList& overlay,
                std::size_t budget = kFrameUploadBudget);
/// Sees a frame's scene list once its pictures are up, before it is drawn or found unchanged
/// (the page copies it for its backdrop).
using SceneFn = std::function<void(const DrawList& scene, Size pixels)>;
/// drawFrame, but only when the frame differs from the last one `gate` let through: true when
/// it drew (the host then swaps), false when the screen already shows this frame (no GPU work).
/// With an `uploadBudget` (window hosts), also false while frameReady() says the screen keeps
/// the last frame; without one, the frame waits for its pictures.
bool drawFrameIfChanged(Renderer& renderer, FrameGate& gate, SceneManager& manager, int width,
                        int height, const OverlayFn& overlay = {},
                        std::optional<std::size_t> uploadBudget = std::nullopt,
                        const SceneFn& sceneReady = {});
/// Reads the current framebuffer and writes it as PNG; false if the file cannot be written.
bool writeFramebufferPng(const Renderer& renderer, const std::string& path, int width, int height);

}  // namespace eng
