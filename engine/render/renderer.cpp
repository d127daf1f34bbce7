#include "engine/render/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Quads per upload of the streaming vertex buffer; 4 vertices each must fit 16-bit indices.
constexpr int kChunkQuads = 2048;
static_assert(kChunkQuads * 4 <= 65536, "GLES2 draws with 16-bit indices");

struct GpuVertex {
  float x, y, u, v;
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(GpuVertex) == 20, "tightly packed vertex");

constexpr GLuint kAttrPos = 0, kAttrUv = 1, kAttrColor = 2;

const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uSpace;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uSpace * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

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
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

// Backdrops: opaque pictures of at least 512 x 512 pixels (small ones save little).
bool isBackdrop(const Image& image) {
  constexpr std::size_t kMinPixels = 512 * 512;
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height * 4;
  if (n < kMinPixels * 4) return false;
  for (std::size_t i = 3; i < n; i += 4)
    if (image.rgba[i] != 255) return false;
  return true;
}

// An opaque picture (a backdrop) without its alpha bytes.
std::vector<std::uint8_t> toRgb(const Image& image) {
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  std::vector<std::uint8_t> out(n * 3);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i * 3], &image.rgba[i * 4], 3);
  return out;
}

// `format` is GL_RGBA or GL_RGB, one byte per channel.
GLuint makeTexture(int width, int height, GLenum format, const void* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Clamp and no mipmaps: the only combination GLES2 allows for non-power-of-two sizes.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  return name;
}

}  // namespace

struct Renderer::GpuTexture {
  GLuint name = 0;
  std::weak_ptr<Texture> owner;
  std::size_t bytes = 0;
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
  collectGarbage();
  for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex->name);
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
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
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
    return false;
  }
  program_ = program;
  uSpace_ = glGetUniformLocation(program_, "uSpace");
  uTex_ = glGetUniformLocation(program_, "uTex");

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

unsigned Renderer::textureFor(const std::shared_ptr<Texture>& tex) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return white_;
  auto found = textures_.find(tex->id());
  if (found != textures_.end()) return found->second->name;
  const Image& image = tex->image();
  if (image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return white_;
  auto gpu = std::make_unique<GpuTexture>();
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (isBackdrop(image)) {
    // Backdrops need no alpha: 24 bits, the same pixels (16-bit 565 bands their gradients).
    const std::vector<std::uint8_t> rgb = toRgb(image);
    gpu->name = makeTexture(image.width, image.height, GL_RGB, rgb.data());
    gpu->bytes = pixels * 3;
  } else {
    gpu->name = makeTexture(image.width, image.height, GL_RGBA, image.rgba.data());
    gpu->bytes = pixels * 4;
  }
  gpu->owner = tex;
  frame_.uploadedBytes += gpu->bytes;
  bound_ = gpu->name;  // makeTexture leaves it bound
  ++frame_.textureBinds;
  const GLuint name = gpu->name;
  textures_.emplace(tex->id(), std::move(gpu));
  return name;
}

void Renderer::beginFrame() {
  frame_ = {};
  ++framesDrawn_;
}

void Renderer::draw(const DrawList& list, Size space, int viewportW, int viewportH, bool clear) {
  drawCalls_ = 0;
  bound_ = 0;  // other GL users (screenshots, tests) may have bound something else
  if (!program_ && !init()) return;
  glViewport(0, 0, viewportW, viewportH);
  if (clear) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const auto& quads = list.quads();
  if (!quads.empty() && space.width > 0 && space.height > 0) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glUseProgram(program_);
    glUniform2f(uSpace_, space.width, space.height);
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
        const unsigned name = textureFor(first.texture);
        if (name != bound_) {
          glBindTexture(GL_TEXTURE_2D, name);
          bound_ = name;
          ++frame_.textureBinds;
        }
        setBlend(first.blend);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((stop - run) * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>((run - start) * 6 * sizeof(GLushort)));
        ++drawCalls_;
        ++frame_.drawCalls;
        run = stop;
      }
    }
    glDisableVertexAttribArray(kAttrPos);
    glDisableVertexAttribArray(kAttrUv);
    glDisableVertexAttribArray(kAttrColor);
  }
  collectGarbage();
}

std::size_t Renderer::residentTextureBytes() const {
  std::size_t total = 0;
  for (const auto& [id, tex] : textures_) total += tex->bytes;
  return total;
}

void Renderer::collectGarbage() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->owner.expired()) {
      glDeleteTextures(1, &it->second->name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::finish() const {
  glFinish();
}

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

Image Renderer::drawOffscreen(int width, int height, const std::function<void()>& draws) {
  if (width <= 0 || height <= 0) return {};
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!offscreen_) glGenFramebuffers(1, &offscreen_);
  if (!offscreenTexture_ || offscreenW_ != width || offscreenH_ != height) {
    if (!offscreenTexture_) glGenTextures(1, &offscreenTexture_);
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
