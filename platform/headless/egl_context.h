// Headless GL: an OpenGL ES 2 context on an EGL pbuffer (Mesa's software rasteriser), so frames
// can be drawn and saved as PNG without a window (tests, benchmarks, the replay tool's shots).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace plat {

class EglContext {
 public:
  /// A current context with a `width` x `height` pixel pbuffer (typically 768 x 1024); null
  /// and a message in `error` when EGL or GLES2 is not available.
  static std::unique_ptr<EglContext> create(int width, int height, std::string* error = nullptr);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  /// Makes the pbuffer `width` x `height` pixels (keeps the context and its textures).
  bool resize(int width, int height);
  /// Makes this context and its pbuffer current on the calling thread.
  bool makeCurrent();
  /// The pbuffer size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// The EGL display the context lives on (shared by every context of the process).
  void* display() const { return display_; }
  /// The renderer bound to this context (its shader is ready).
  eng::Renderer& renderer() { return *renderer_; }

 private:
  EglContext() = default;
  bool makeSurface(int width, int height);
  void* display_ = nullptr;
  void* config_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  std::unique_ptr<eng::Renderer> renderer_;
};

/// Draws the current frame of the scene manager at `width` x `height` pixels, then `overlay`
/// (pixel space, origin bottom left) on top, and writes it as PNG at `path`. Uses one shared
/// headless context. False (and a warning naming the cause) if EGL is unavailable or the file
/// cannot be written.
bool saveScreenshot(const std::string& path, int width, int height,
                    const std::function<void(eng::DrawList& overlay)>& overlay = {});
/// The renderer of the shared headless context, current, with a `width` x `height` pbuffer;
/// null (and a warning) if EGL is unavailable.
eng::Renderer* headlessRenderer(int width, int height);
/// Why the shared headless context could not be made ("" if it works or was not tried).
const std::string& headlessGlError();
/// True if a headless GL context can be made on this machine (made once and kept).
bool headlessGlAvailable();

}  // namespace plat
