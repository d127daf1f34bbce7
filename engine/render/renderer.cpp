#include "engine/render/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Quads per upload of the streaming vertex buffer; 4 vertices each must fit 16-bit indices.
constexpr int kChunkQuads = 2048;
static_assert(kChunkQuads * 4 <= 65536, "GLES2 draws with 16-bit indices");

// One vertex as it lies in the vertex buffer: 16 bytes of floats, then 4 colour bytes. draw takes
// its attribute offsets and stride from this struct.
struct GpuVertex {
  float x, y, u, v;
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(GpuVertex) == 20, "tightly packed vertex");

// init ties these to the shader's names before linking, because glBindAttribLocation takes effect
// only at the next link.
constexpr GLuint kAttrPos = 0, kAttrUv = 1, kAttrColor = 2;

// Maps 0..uSpace to clip space -1..1 with y up: in a space 960 wide, x = 480 lands at 0. uUvScale
// shrinks the uv to the part of the storage that the picture fills.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uSpace;
uniform vec2 uUvScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vUv = aUv * uUvScale;
  vColor = aColor;
  gl_Position = vec4(aPos / uSpace * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Untextured quads sample the white texel, so the product is their own colour and one program
// serves both kinds.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

// Draws a picture's piece onto a page: each page pixel takes the scratch texel the clamped
// coordinate names (nearest filtering), so the piece's edge repeats beyond it.
const char* kCopyVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
varying vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Texel coordinates across 2048 pixels need more than half precision, where the GPU has it.
const char* kCopyFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTex;
uniform vec4 uClamp;
varying vec2 vUv;
void main() {
  gl_FragColor = texture2D(uTex, clamp(vUv, uClamp.xy, uClamp.zw));
}
)";

// Returns 0 after logging the failure, with the shader object already deleted, so the caller has
// to delete only non-zero names.
GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logWarning(std::string("renderer: shader does not compile: ") + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The colour factors are the blend mode's; the framebuffer's alpha only ever grows towards 1,
// so an opaque screen stays opaque (screenshots, and a browser canvas composited on its page).
void setBlend(Blend blend) {
  switch (blend) {
    case Blend::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Premultiplied:
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Additive:
      // Adds the colour weighted by its alpha; the zero and one factors leave the framebuffer's
      // alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

// Backdrops: opaque pictures of at least 512 x 512 pixels (small ones save little).
bool isBackdrop(const Image& image) {
  // The pixel count decides, not the sides: 1024 x 256 is also 262144 pixels and qualifies.
  constexpr std::size_t kMinPixels = 512 * 512;
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height * 4;
  if (n < kMinPixels * 4) return false;
  // Looks at the alpha bytes alone and stops at the first below 255. upload has already checked
  // that rgba holds n bytes.
  for (std::size_t i = 3; i < n; i += 4)
    if (image.rgba[i] != 255) return false;
  return true;
}

// Rows [from, to) of an opaque picture (a backdrop) without their alpha bytes.
std::vector<std::uint8_t> toRgb(const Image& image, int from, int to) {
  const std::size_t n = static_cast<std::size_t>(image.width) * (to - from);
  const std::uint8_t* in = &image.rgba[static_cast<std::size_t>(from) * image.width * 4];
  std::vector<std::uint8_t> out(n * 3);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i * 3], &in[i * 4], 3);
  return out;
}

// An empty `format` texture (GL_RGBA or GL_RGB, one byte per channel), left bound.
GLuint makeTexture(int width, int height, GLenum format, const void* pixels = nullptr) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Clamp and no mipmaps: the only combination GLES2 allows for non-power-of-two sizes.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With null pixels the contents are undefined until upload has sent the rows.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  return name;
}

// A program of the two shaders with the quad's attributes at their fixed places; 0 (and a
// warning) if either does not compile or they do not link.
GLuint linkProgram(const char* vertex, const char* fragment) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kAttrPos, "aPos");
  glBindAttribLocation(program, kAttrUv, "aUv");
  glBindAttribLocation(program, kAttrColor, "aColor");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    logWarning(std::string("renderer: shader program does not link: ") + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

struct Renderer::GpuTexture {
  GLuint name = 0;
  std::weak_ptr<Texture> owner;
  std::size_t bytes = 0;
  GLenum format = GL_RGBA;
  int width = 0, height = 0;  // allocated; the picture fills its top left
  int rows = 0;               // rows uploaded so far, from the top
  float uScale = 1, vScale = 1;
  std::vector<int> decodes;  // a picture of file pieces: each piece's decode, kPlaced once drawn
  std::size_t placed = 0;    // pieces drawn (or found undecodable)
};

namespace {

// Big pictures (atlas pages) get GPU storage in steps of 1024 pixels, so that one scene's pages
// can take over the storage of the last one's instead of allocating their own (a new 2048 x 2048
// costs more than a frame on a software rasteriser).
int storageSide(int side, int otherSide) {
  // Callers pass the sides in both orders, and the product makes the same choice for each. A 1100
  // x 1000 picture has over 1048576 pixels, so it gets 2048 x 1024; a 1000 x 1000 one keeps its
  // own size.
  constexpr int kStep = 1024;
  if (static_cast<long>(side) * otherSide < 1024L * 1024) return side;
  return (side + kStep - 1) / kStep * kStep;
}

// Bytes per pixel of a GL_RGB or GL_RGBA texture.
std::size_t channelsOf(GLenum format) {
  return format == GL_RGB ? 3 : 4;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  collectGarbage();
  releaseSpares();
  for (auto& [id, tex] : textures_) {
    endDecodes(*tex);
    glDeleteTextures(1, &tex->name);
  }
  if (scratch_) glDeleteTextures(1, &scratch_);
  if (copyFbo_) glDeleteFramebuffers(1, &copyFbo_);
  if (copyProgram_) glDeleteProgram(copyProgram_);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (offscreenTexture_) glDeleteTextures(1, &offscreenTexture_);
  if (offscreen_) glDeleteFramebuffers(1, &offscreen_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (program_) glDeleteProgram(program_);
}

bool Renderer::init() {
  if (program_) return true;
  GLuint program = linkProgram(kVertexShader, kFragmentShader);
  if (!program) return false;
  program_ = program;
  uSpace_ = glGetUniformLocation(program_, "uSpace");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uUvScale_ = glGetUniformLocation(program_, "uUvScale");

  std::vector<GLushort> indices(static_cast<std::size_t>(kChunkQuads) * 6);
  for (int q = 0; q < kChunkQuads; ++q) {
    // Corners are bottom-left, bottom-right, top-left, top-right.
    const auto base = static_cast<GLushort>(q * 4);
    GLushort* out = &indices[static_cast<std::size_t>(q) * 6];
    out[0] = base;
    out[1] = static_cast<GLushort>(base + 1);
    out[2] = static_cast<GLushort>(base + 2);
    out[3] = static_cast<GLushort>(base + 2);
    out[4] = static_cast<GLushort>(base + 1);
    out[5] = static_cast<GLushort>(base + 3);
  }
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kChunkQuads * 4 * sizeof(GpuVertex)),
               nullptr, GL_STREAM_DRAW);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = makeTexture(1, 1, GL_RGBA, white);
  return glGetError() == GL_NO_ERROR;
}

bool Renderer::giveStorage(GpuTexture& gpu, unsigned format, int w, int h) {
  auto spare = std::find_if(spare_.begin(), spare_.end(), [&](const auto& t) {
    return t->format == format && t->width == w && t->height == h;
  });
  const bool allocated = spare == spare_.end();
  if (allocated) {
    gpu.name = makeTexture(w, h, format);
  } else {
    gpu.name = (*spare)->name;
    spare_.erase(spare);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
  }
  gpu.format = format;
  gpu.width = w;
  gpu.height = h;
  gpu.bytes = static_cast<std::size_t>(w) * h * channelsOf(format);
  return allocated;
}

Renderer::GpuTexture* Renderer::upload(const std::shared_ptr<Texture>& tex, std::size_t& budget) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return nullptr;
  if (!tex->filePieces().empty()) return uploadPieces(tex, budget);
  auto found = textures_.find(tex->id());
  GpuTexture* gpu = found == textures_.end() ? nullptr : found->second.get();
  if (gpu && gpu->rows == tex->height()) return gpu;  // its pixels may be gone: not asked for
  const Image& image = tex->image();
  if (gpu && gpu->rows == image.height) return gpu;
  if (image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
  bool allocated = false;
  if (!gpu) {
    // Backdrops need no alpha: 24 bits, the same pixels (16-bit 565 bands their gradients).
    const GLenum format = isBackdrop(image) ? GL_RGB : GL_RGBA;
    const int w = storageSide(image.width, image.height);
    const int h = storageSide(image.height, image.width);
    auto made = std::make_unique<GpuTexture>();
    allocated = giveStorage(*made, format, w, h);
    made->owner = tex;
    made->uScale = static_cast<float>(image.width) / static_cast<float>(w);
    made->vScale = static_cast<float>(image.height) / static_cast<float>(h);
    gpu = made.get();
    textures_.emplace(tex->id(), std::move(made));
  } else {
    glBindTexture(GL_TEXTURE_2D, gpu->name);
  }
  bound_ = gpu->name;
  ++frame_.textureBinds;
  // New storage costs a frame's share by itself (about as much as uploading half its bytes).
  if (allocated && budget != std::numeric_limits<std::size_t>::max()) {
    budget = 0;
    return gpu;
  }
  // Rows from the top, as many as the budget takes (one at least, so that it moves on).
  const std::size_t channels = channelsOf(gpu->format);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * channels;
  const int rows = static_cast<int>(std::clamp<std::size_t>(
      budget / rowBytes, 1, static_cast<std::size_t>(image.height - gpu->rows)));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int from = gpu->rows, to = gpu->rows + rows;
  if (gpu->format == GL_RGB) {
    const std::vector<std::uint8_t> rgb = toRgb(image, from, to);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, image.width, rows, GL_RGB, GL_UNSIGNED_BYTE,
                    rgb.data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, image.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    &image.rgba[static_cast<std::size_t>(from) * image.width * 4]);
  }
  // In larger storage, the picture's last column and row are repeated once beyond it, so that
  // filtering at its edge samples the edge, as clamping does in storage of its own size.
  auto edge = [&](int x, int y, int w, int h, int fromX, int fromY) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * channels);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        std::memcpy(&px[(static_cast<std::size_t>(j) * w + i) * channels],
                    &image.rgba[(static_cast<std::size_t>(fromY + j) * image.width +
                                 std::min(fromX + i, image.width - 1)) *
                                4],
                    channels);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, gpu->format, GL_UNSIGNED_BYTE, px.data());
  };
  const bool wider = gpu->width > image.width, taller = gpu->height > image.height;
  if (wider) edge(image.width, from, 1, rows, image.width - 1, from);
  if (taller && to == image.height) edge(0, to, image.width + (wider ? 1 : 0), 1, 0, to - 1);
  gpu->rows = to;
  const std::size_t sent = rowBytes * static_cast<std::size_t>(rows);
  budget -= std::min(budget, sent);
  frame_.uploadedBytes += sent;
  uploadedTotal_ += sent;
  if (!keepPixels_ && gpu->rows == image.height) tex->dropPixels();  // `image` is gone after it
  return gpu;
}

namespace {

constexpr int kPlaced = -1;  // a piece's decode once it is on the page

// A picture that is one piece covering it, with no edge around: its decoded picture goes
// straight into storage of its own size.
bool wholeFile(const std::vector<FilePiece>& pieces, int width, int height) {
  if (pieces.size() != 1) return false;
  const FilePiece& p = pieces.front();
  return p.x == 0 && p.y == 0 && p.left == 0 && p.top == 0 && p.w == width && p.h == height &&
         p.fileWidth == width && p.fileHeight == height && p.extrude == 0;
}

// True the first time a file's decode fails.
bool firstFailure(const std::string& path) {
  static std::unordered_set<std::string> seen;
  return seen.insert(path).second;
}

}  // namespace

Renderer::GpuTexture* Renderer::uploadPieces(const std::shared_ptr<Texture>& tex,
                                             std::size_t& budget) {
  const std::vector<FilePiece>& pieces = tex->filePieces();
  auto found = textures_.find(tex->id());
  GpuTexture* gpu = found == textures_.end() ? nullptr : found->second.get();
  if (gpu && gpu->rows == tex->height()) return gpu;
  if (!decoder_) return nullptr;
  if (!gpu) {
    // Every piece is decoded at once (off the frame); storage comes when the budget allows.
    auto made = std::make_unique<GpuTexture>();
    made->owner = tex;
    for (const FilePiece& p : pieces) made->decodes.push_back(decoder_->begin(p.path));
    gpu = made.get();
    textures_.emplace(tex->id(), std::move(made));
  }
  const bool direct = wholeFile(pieces, tex->width(), tex->height());
  if (!gpu->name) {
    if (budget == 0) return gpu;
    // Backdrops need no alpha (as for decoded pictures); a page is cleared, then drawn on.
    const bool rgb =
        direct && tex->opaque() && static_cast<long>(tex->width()) * tex->height() >= 512L * 512;
    const GLenum format = rgb ? GL_RGB : GL_RGBA;
    const int w = direct ? tex->width() : storageSide(tex->width(), tex->height());
    const int h = direct ? tex->height() : storageSide(tex->height(), tex->width());
    const bool allocated = giveStorage(*gpu, format, w, h);
    gpu->uScale = static_cast<float>(tex->width()) / static_cast<float>(w);
    gpu->vScale = static_cast<float>(tex->height()) / static_cast<float>(h);
    if (!direct) {
      if (!copyFbo_) glGenFramebuffers(1, &copyFbo_);
      GLint previous = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
      glBindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->name, 0);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    bound_ = 0;
    if (allocated && budget != std::numeric_limits<std::size_t>::max()) {
      budget = 0;
      return gpu;
    }
  }
  for (std::size_t i = 0; i < pieces.size() && budget > 0; ++i) {
    int& decode = gpu->decodes[i];
    if (decode == kPlaced) continue;
    const int state = decoder_->poll(decode);
    if (state == 0) continue;
    const FilePiece& piece = pieces[i];
    if (state > 0) {
      if (direct) {
        glBindTexture(GL_TEXTURE_2D, gpu->name);
        bound_ = gpu->name;
        decoder_->upload(decode, gpu->format, 0, 0);
      } else {
        placePiece(*gpu, piece, decode);
      }
      const std::size_t sent = static_cast<std::size_t>(piece.fileWidth) * piece.fileHeight * 4;
      budget -= std::min(budget, sent);
      frame_.uploadedBytes += sent;
      uploadedTotal_ += sent;
    } else if (firstFailure(piece.path)) {
      logWarning("unreadable picture \"" + piece.path + "\": " + tex->name() +
                 " shows nothing in its place");
    }
    decoder_->end(decode);
    decode = kPlaced;
    ++gpu->placed;
  }
  if (gpu->placed == pieces.size()) gpu->rows = tex->height();
  return gpu;
}

void Renderer::placePiece(const GpuTexture& gpu, const FilePiece& piece, int decode) {
  if (!copyProgram_) {
    copyProgram_ = linkProgram(kCopyVertexShader, kCopyFragmentShader);
    if (!copyProgram_) return;
    uCopyClamp_ = glGetUniformLocation(copyProgram_, "uClamp");
    uCopyTex_ = glGetUniformLocation(copyProgram_, "uTex");
  }
  // The whole decoded file goes into the scratch texture (grown as files need), nearest
  // filtering, then the piece and its edge are drawn from it onto the page.
  if (!scratch_ || piece.fileWidth > scratchW_ || piece.fileHeight > scratchH_) {
    if (scratch_) glDeleteTextures(1, &scratch_);
    scratchW_ = std::max(scratchW_, (piece.fileWidth + 255) / 256 * 256);
    scratchH_ = std::max(scratchH_, (piece.fileHeight + 255) / 256 * 256);
    scratch_ = makeTexture(scratchW_, scratchH_, GL_RGBA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    glBindTexture(GL_TEXTURE_2D, scratch_);
  }
  bound_ = scratch_;
  decoder_->upload(decode, GL_RGBA, 0, 0);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.name, 0);
  glViewport(0, 0, gpu.width, gpu.height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(copyProgram_);
  glUniform1i(uCopyTex_, 0);
  const float sw = static_cast<float>(scratchW_), sh = static_cast<float>(scratchH_);
  // Texel centres of the piece's first and last column and row.
  glUniform4f(uCopyClamp_, (piece.left + 0.5f) / sw, (piece.top + 0.5f) / sh,
              (piece.left + piece.w - 0.5f) / sw, (piece.top + piece.h - 0.5f) / sh);
  // Page pixels [x - e, x + w + e) take file pixels [left - e, left + w + e), clamped.
  const int e = piece.extrude;
  const float x0 = static_cast<float>(piece.x - e), x1 = static_cast<float>(piece.x + piece.w + e);
  const float y0 = static_cast<float>(piece.y - e), y1 = static_cast<float>(piece.y + piece.h + e);
  const float u0 = static_cast<float>(piece.left - e) / sw;
  const float u1 = static_cast<float>(piece.left + piece.w + e) / sw;
  const float v0 = static_cast<float>(piece.top - e) / sh;
  const float v1 = static_cast<float>(piece.top + piece.h + e) / sh;
  const float pw = static_cast<float>(gpu.width), ph = static_cast<float>(gpu.height);
  auto ndc = [](float p, float size) { return p / size * 2 - 1; };
  const GpuVertex quad[4] = {{ndc(x0, pw), ndc(y0, ph), u0, v0, 0, 0, 0, 0},
                             {ndc(x1, pw), ndc(y0, ph), u1, v0, 0, 0, 0, 0},
                             {ndc(x0, pw), ndc(y1, ph), u0, v1, 0, 0, 0, 0},
                             {ndc(x1, pw), ndc(y1, ph), u1, v1, 0, 0, 0, 0}};
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(kAttrPos);
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrPos, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  glDisableVertexAttribArray(kAttrPos);
  glDisableVertexAttribArray(kAttrUv);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  stateSet_ = false;  // another program, viewport and layout: the next draw() sets its own
}

void Renderer::endDecodes(GpuTexture& gpu) {
  for (int& decode : gpu.decodes) {
    if (decode != kPlaced && decoder_) decoder_->end(decode);
    decode = kPlaced;
  }
}

const Renderer::GpuTexture* Renderer::textureFor(const std::shared_ptr<Texture>& tex) {
  if (tex && !tex->filePieces().empty()) {
    // Never waited for here: prepare() puts them up.
    auto found = textures_.find(tex->id());
    return found != textures_.end() && found->second->rows == tex->height() ? found->second.get()
                                                                            : nullptr;
  }
  std::size_t all = std::numeric_limits<std::size_t>::max();
  return upload(tex, all);
}

bool Renderer::prepare(std::initializer_list<const DrawList*> lists, std::size_t& budget) {
  collectGarbage();  // what the last scene alone showed makes room for the next one's
  // Storage given back stays only for pictures still to come up in its size.
  if (!spare_.empty()) {
    std::vector<std::pair<int, int>> wanted;
    std::vector<const Texture*> seen;
    for (const DrawList* list : lists)
      for (const Quad& q : list->quads()) {
        const Texture* t = q.texture.get();
        if (!t || t->width() <= 0 || textures_.count(t->id()) ||
            std::find(seen.begin(), seen.end(), t) != seen.end())
          continue;
        seen.push_back(t);
        wanted.emplace_back(storageSide(t->width(), t->height()),
                            storageSide(t->height(), t->width()));
      }
    std::erase_if(spare_, [&](const std::unique_ptr<GpuTexture>& t) {
      auto use = std::find(wanted.begin(), wanted.end(), std::pair{t->width, t->height});
      if (use != wanted.end()) {
        wanted.erase(use);
        return false;
      }
      glDeleteTextures(1, &t->name);
      return true;
    });
  }
  bool all = true;
  for (const DrawList* list : lists) {
    const Texture* last = nullptr;
    for (const Quad& q : list->quads()) {
      if (!q.texture || q.texture.get() == last) continue;
      last = q.texture.get();
      // A picture wholly on the GPU first: its pixels may be gone (setKeepPixels).
      auto found = textures_.find(q.texture->id());
      if (found != textures_.end() && found->second->rows == q.texture->height()) continue;
      if (!q.texture->filePieces().empty()) {
        const GpuTexture* gpu = uploadPieces(q.texture, budget);
        if (!gpu || gpu->rows < q.texture->height()) all = false;
        continue;
      }
      if (!q.texture->ready()) {
        all = false;
        continue;
      }
      // Rows of its pixels, which a placeholder stretched over a picture has fewer of.
      const int rows = q.texture->image().height;
      if (found != textures_.end() && found->second->rows == rows) continue;
      if (budget == 0) {
        all = false;
        continue;
      }
      // A picture without usable pixels draws white at once; the others once wholly up.
      const GpuTexture* gpu = upload(q.texture, budget);
      if (gpu && gpu->rows < rows) all = false;
    }
  }
  return all;
}

// Call it once before the draws of a frame, which add to frame_. Uploads made by prepare count
// there too, and those made before this call are wiped from it; uploadedTotal_ keeps them.
void Renderer::beginFrame() {
  frame_ = {};
  ++framesDrawn_;
}

void Renderer::setViewport(int width, int height) {
  if (stateSet_ && width == viewportW_ && height == viewportH_) return;
  glViewport(0, 0, width, height);
  viewportW_ = width;
  viewportH_ = height;
}

void Renderer::setState(Size space) {
  if (stateSet_) {
    if (space.width != space_.width || space.height != space_.height)
      glUniform2f(uSpace_, space.width, space.height);
    space_ = space;
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glUseProgram(program_);
  glUniform2f(uSpace_, space.width, space.height);
  space_ = space;
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(kAttrPos);
  glEnableVertexAttribArray(kAttrUv);
  glEnableVertexAttribArray(kAttrColor);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glVertexAttribPointer(kAttrPos, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
  stateSet_ = soleUser_;
}

void Renderer::draw(const DrawList& list, Size space, int viewportW, int viewportH, bool clear) {
  drawCalls_ = 0;
  bound_ = 0;  // other GL users (screenshots, tests, the page) may have bound something else
  if (!program_ && !init()) return;
  const auto& quads = list.quads();
  const bool drawsQuads = !quads.empty() && space.width > 0 && space.height > 0;
  setViewport(viewportW, viewportH);
  if (clear) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (drawsQuads) {
    setState(space);
    // The picture's share of its storage and the blend: set for this draw's first batch.
    float uvScale[2] = {-1, -1};
    int blend = -1;

    std::vector<GpuVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(std::min<std::size_t>(quads.size(), kChunkQuads)) *
                     4);
    for (std::size_t start = 0; start < quads.size(); start += kChunkQuads) {
      const std::size_t end = std::min(quads.size(), start + kChunkQuads);
      vertices.clear();
      for (std::size_t i = start; i < end; ++i) {
        const Quad& q = quads[i];
        std::uint8_t r = q.r, g = q.g, b = q.b;
        if (q.blend == Blend::Premultiplied) {
          // The picture's colour already carries its alpha; the tint must too.
          r = static_cast<std::uint8_t>((r * q.a + 127) / 255);
          g = static_cast<std::uint8_t>((g * q.a + 127) / 255);
          b = static_cast<std::uint8_t>((b * q.a + 127) / 255);
        }
        for (const Vertex& v : q.v) vertices.push_back({v.x, v.y, v.u, v.v, r, g, b, q.a});
      }
      // Orphan the buffer so the driver need not wait for the previous chunk's draws.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kChunkQuads * 4 * sizeof(GpuVertex)),
                   nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                      vertices.data());
      std::size_t run = start;
      while (run < end) {
        const Quad& first = quads[run];
        std::size_t stop = run + 1;
        while (stop < end && quads[stop].texture.get() == first.texture.get() &&
               quads[stop].blend == first.blend)
          ++stop;
        const GpuTexture* texture = textureFor(first.texture);
        if (!texture && first.texture && !first.texture->filePieces().empty()) {
          run = stop;  // not on the GPU yet: it shows nothing
          continue;
        }
        const unsigned name = texture ? texture->name : white_;
        // Storage may be larger than its picture (see storageSide).
        const float su = texture ? texture->uScale : 1, sv = texture ? texture->vScale : 1;
        if (su != uvScale[0] || sv != uvScale[1]) {
          glUniform2f(uUvScale_, su, sv);
          uvScale[0] = su;
          uvScale[1] = sv;
        }
        if (name != bound_) {
          glBindTexture(GL_TEXTURE_2D, name);
          bound_ = name;
          ++frame_.textureBinds;
        }
        if (static_cast<int>(first.blend) != blend) {
          setBlend(first.blend);
          blend = static_cast<int>(first.blend);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((stop - run) * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>((run - start) * 6 * sizeof(GLushort)));
        ++drawCalls_;
        ++frame_.drawCalls;
        run = stop;
      }
    }
    if (!soleUser_) {
      glDisableVertexAttribArray(kAttrPos);
      glDisableVertexAttribArray(kAttrUv);
      glDisableVertexAttribArray(kAttrColor);
    }
  }
  // Storage nothing took over by the time a frame is drawn is given back.
  collectGarbage();
  releaseSpares();
}

// Counts allocated storage, spares included: a 2048 x 2048 RGBA texture adds 16 MiB however little
// of it the picture fills. The white texel and the offscreen texture are left out.
std::size_t Renderer::residentTextureBytes() const {
  std::size_t total = 0;
  for (const auto& [id, tex] : textures_) total += tex->bytes;
  for (const auto& tex : spare_) total += tex->bytes;
  return total;
}

std::size_t Renderer::heldPixelBytes() const {
  std::size_t total = 0;
  for (const auto& [id, tex] : textures_)
    if (auto owner = tex->owner.lock()) total += owner->heldBytes();
  return total;
}

void Renderer::collectGarbage() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->owner.expired()) {
      endDecodes(*it->second);
      if (it->second->name) spare_.push_back(std::move(it->second));
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Ends the chance of reuse. draw calls it last, so spares that prepare kept last until the end of
// the next draw.
void Renderer::releaseSpares() {
  for (const auto& t : spare_) glDeleteTextures(1, &t->name);
  spare_.clear();
}

// Blocks the caller until the GPU has carried out all commands issued so far.
void Renderer::finish() const {
  glFinish();
}

// Reads whichever framebuffer is bound. GL delivers the bottom row first and Image starts at the
// top, so the rows are reversed: at height 3, output row 0 comes from row 2. A size of zero or
// less gives an empty image.
Image Renderer::readPixels(int width, int height) const {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
  return image;
}

// Runs `draws` into a private framebuffer and returns the pixels. `draws` must leave that
// framebuffer bound, because readPixels reads the current one. If it is incomplete, `draws` is not
// called and the image is empty. The earlier framebuffer is bound again in both cases, but the
// viewport stays as `draws` set it.
Image Renderer::drawOffscreen(int width, int height, const std::function<void()>& draws) {
  if (width <= 0 || height <= 0) return {};
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!offscreen_) glGenFramebuffers(1, &offscreen_);
  // The storage is remade only when the size changes, so repeated captures of one size share it.
  if (!offscreenTexture_ || offscreenW_ != width || offscreenH_ != height) {
    if (!offscreenTexture_) glGenTextures(1, &offscreenTexture_);
    // Bypasses bound_, which draw resets on entry for this reason.
    glBindTexture(GL_TEXTURE_2D, offscreenTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    offscreenW_ = width;
    offscreenH_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenTexture_, 0);
  Image out;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    draws();
    out = readPixels(width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return out;
}

}  // namespace eng
