// Renderer: draws a DrawList with GLES2 (desktop, headless EGL and WebGL alike). Quads sharing
// a texture and blend state go out in one call; each picture is uploaded once (a frame's share
// at a time if the host asks), or drawn onto its texture from what the host's PictureDecoder
// decoded, and released when no node holds it any more. Needs a current GL context.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "engine/render/picture_decoder.h"

namespace eng {

struct FilePiece;

/// What the GPU was asked to do for one frame (scene and overlay together).
struct FrameCounters {
  int drawCalls = 0;
  int textureBinds = 0;
  /// Bytes uploaded to the GPU during the frame.
  std::size_t uploadedBytes = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  /// Compiles the shader; false if GL is unusable.
  bool init();
  /// Clears to black and draws `list`, whose coordinates span `space` (design points, or
  /// pixels for host overlays), onto a viewport of `viewportW` x `viewportH` pixels.
  void draw(const DrawList& list, Size space, int viewportW, int viewportH, bool clear = true);
  /// Uploads, `budget` bytes at most (less what it sends), the pictures `lists` show whose
  /// pixels are in and that are not on the GPU yet, a big one over several calls. True when
  /// everything they show is on the GPU: draw() then uploads nothing and waits for nothing
  /// (it waits for and uploads whatever is missing).
  bool prepare(std::initializer_list<const DrawList*> lists, std::size_t& budget);
  /// Draw calls issued by the last draw().
  int lastDrawCalls() const { return drawCalls_; }
  /// Starts counting a new frame; the hosts call it before the frame's first draw().
  void beginFrame();
  /// Counters since the last beginFrame().
  const FrameCounters& frameCounters() const { return frame_; }
  /// Bytes uploaded to the GPU so far, in frames or between them.
  std::size_t uploadedBytesTotal() const { return uploadedTotal_; }
  /// Frames begun so far (each one a frame the GPU drew).
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  /// Bytes of textures on the GPU.
  std::size_t residentTextureBytes() const;
  /// Bytes of decoded pixels the pictures on the GPU still hold besides (see setKeepPixels).
  std::size_t heldPixelBytes() const;
  /// Releases GPU copies of textures that only the renderer still holds (their storage is given
  /// back after the next draw, unless a new picture of its size takes it over).
  void collectGarbage();
  /// Waits until the GPU has done everything asked so far (measuring only).
  void finish() const;
  /// Reads the current framebuffer (rows top to bottom).
  Image readPixels(int width, int height) const;
  /// Runs `draws` (draw() calls with a `width` x `height` viewport) into an offscreen picture
  /// and reads it back, rows top to bottom; e.g. 36 x 48 for a small copy of the frame. The
  /// framebuffer bound before is bound again. Empty if the GPU cannot draw offscreen.
  Image drawOffscreen(int width, int height, const std::function<void()>& draws);
  /// false: a picture's decoded pixels go once the GPU holds all of them (a renderer after a
  /// lost context has them made again); true, the default: they stay.
  void setKeepPixels(bool keep) { keepPixels_ = keep; }
  /// true: nothing else draws with this GL context (a browser's canvas), so the drawing state
  /// (program, buffers, vertex layout, capabilities, viewport) set by one draw() stays for the
  /// next instead of being set and undone each time. Pictures are bound anew by each draw().
  void setSoleUser(bool sole) {
    soleUser_ = sole;
    stateSet_ = false;
  }
  /// Pictures made of file pieces (TextureCache::setHostDecodes) are decoded by `decoder` and
  /// drawn onto their texture, each piece's edge repeated around it. draw() cannot wait for
  /// them: a frame is ready once prepare() says so, the first one too. Null: none are drawn.
  void setPictureDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
  bool decodesElsewhere() const { return decoder_ != nullptr; }

 private:
  struct GpuTexture;
  /// Gives `gpu` storage of `format` and `w` x `h`, bound: a spare one, else new (true then).
  bool giveStorage(GpuTexture& gpu, unsigned format, int w, int h);
  /// The GPU copy of `tex`, uploading up to `budget` bytes more of it (waiting for its pixels);
  /// null for a picture without usable pixels (drawn white).
  GpuTexture* upload(const std::shared_ptr<Texture>& tex, std::size_t& budget);
  /// The GPU copy of a picture of file pieces, drawing the decoded ones onto it while
  /// `budget` lasts (its storage is made first, which takes a frame's share by itself).
  GpuTexture* uploadPieces(const std::shared_ptr<Texture>& tex, std::size_t& budget);
  /// Draws the decoded picture `decode` of `piece` onto `gpu`.
  void placePiece(const GpuTexture& gpu, const FilePiece& piece, int decode);
  /// Lets the decodes still running for `gpu` go.
  void endDecodes(GpuTexture& gpu);
  /// The whole GPU copy of `tex` (a picture of file pieces: only once all are on it).
  const GpuTexture* textureFor(const std::shared_ptr<Texture>& tex);
  void releaseSpares();
  /// The viewport, and the program, buffers, vertex layout and capabilities for draw(), unless
  /// they are still set.
  void setViewport(int width, int height);
  void setState(Size space);
  std::unordered_map<std::uint64_t, std::unique_ptr<GpuTexture>> textures_;
  std::vector<std::unique_ptr<GpuTexture>> spare_;  // storage of released pictures, for reuse
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  unsigned offscreen_ = 0, offscreenTexture_ = 0;  // framebuffer and its colour picture
  int offscreenW_ = 0, offscreenH_ = 0;
  int drawCalls_ = 0;
  unsigned bound_ = 0;
  FrameCounters frame_;
  std::uint64_t framesDrawn_ = 0;
  std::size_t uploadedTotal_ = 0;
  int uSpace_ = -1, uTex_ = -1, uUvScale_ = -1;
  bool keepPixels_ = true;
  bool soleUser_ = false, stateSet_ = false;
  Size space_;                         // uSpace while the state is set
  int viewportW_ = 0, viewportH_ = 0;  // the viewport while the state is set
  PictureDecoder* decoder_ = nullptr;
  unsigned copyProgram_ = 0, copyFbo_ = 0, scratch_ = 0;  // for drawing pieces onto pages
  int scratchW_ = 0, scratchH_ = 0;
  int uCopyClamp_ = -1, uCopyTex_ = -1;
};

}  // namespace eng
