/*
 * Draws OpenGL ES 2 frames into an offscreen pbuffer and saves them. EglContext::create finds a
 * display, then makes the config, context, pbuffer and renderer in that order, each building on
 * those before. The free functions at the end share one context, tried once per process and
 * resized to what each drawing call asks for; if the try fails, its cause stays in g_error. At
 * exit the shared context is deleted before its display is terminated, a step the EglContext
 * destructor leaves out.
 */
#include "platform/headless/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/scene/scene_manager.h"

namespace plat {

namespace {

std::string eglErrorName(EGLint code) {
  switch (code) {
    case EGL_SUCCESS:
      return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
      return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
      return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
      return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    // Other codes keep their decimal number: EGL_CONTEXT_LOST (0x300E) reads "EGL error 12302".
    default:
      return "EGL error " + std::to_string(code);
  }
}

// Matches whole names in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image", the first hit is refused because '_' follows it, and the
// search goes on behind it to the second, which ends the list.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    const bool startOk = p == list || p[-1] == ' ';
    const bool endOk = p[n] == '\0' || p[n] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

/// Mesa's surfaceless platform needs no X server or GPU; the default display is the fallback.
EGLDisplay openDisplay(std::string& why) {
  // Asked without a display, this gives the client extensions; an EGL that has none to report
  // returns null, which hasExtension takes as an empty list.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(client, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
      why = "surfaceless display: " + eglErrorName(eglGetError()) + "; ";
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  // Added to what the surfaceless try left, so the message names both causes, as in "surfaceless
  // display: EGL_NOT_INITIALIZED; default display: EGL_BAD_DISPLAY".
  why += "default display: " + eglErrorName(eglGetError());
  return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<EglContext> {
    if (error) *error = "headless GL unavailable: " + message;
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("bad pbuffer size");
  std::string why;
  EGLDisplay display = openDisplay(why);
  if (display == EGL_NO_DISPLAY) return fail("no EGL display (" + why + ")");
  // From here on ctx owns what is made: an early return destroys it, and the destructor skips the
  // parts still null.
  std::unique_ptr<EglContext> ctx(new EglContext());
  ctx->display_ = display;
  // eglCreateContext makes a context for the API bound on this thread, so the binding comes first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES API in EGL");
  const EGLint configAttrs[] = {EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_ES2_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_ALPHA_SIZE,
                                8,
                                EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, with a count of 0, so both are checked.
  if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1)
    return fail("no RGBA8 pbuffer config with OpenGL ES 2");
  ctx->config_ = config;
  const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
  if (context == EGL_NO_CONTEXT)
    return fail("cannot create an OpenGL ES 2 context: " + eglErrorName(eglGetError()));
  ctx->context_ = context;
  // This also makes the context current, which the renderer needs to build its shader.
  if (!ctx->makeSurface(width, height))
    return fail("cannot create a pbuffer: " + eglErrorName(eglGetError()));
  ctx->renderer_ = std::make_unique<eng::Renderer>();
  if (!ctx->renderer_->init()) return fail("the renderer's shader does not build");
  return ctx;
}

// The new pbuffer is made and bound before the old one is destroyed. If either step fails,
// surface_, width_ and height_ still describe the old pbuffer.
bool EglContext::makeSurface(int width, int height) {
  auto display = static_cast<EGLDisplay>(display_);
  const EGLint attrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, static_cast<EGLConfig>(config_), attrs);
  if (surface == EGL_NO_SURFACE) return false;
  if (!eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context_))) {
    eglDestroySurface(display, surface);
    return false;
  }
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  surface_ = surface;
  width_ = width;
  height_ = height;
  return true;
}

bool EglContext::resize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // The same size keeps the pbuffer but still binds it, since another context may have become
  // current meanwhile.
  if (width == width_ && height == height_) return makeCurrent();
  return makeSurface(width, height);
}

bool EglContext::makeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_),
                        static_cast<EGLSurface>(surface_), static_cast<EGLContext>(context_));
}

EglContext::~EglContext() {
  auto display = static_cast<EGLDisplay>(display_);
  if (renderer_) {
    // GL calls act on the current context, so the renderer must be destroyed while its own is
    // bound.
    makeCurrent();
    renderer_.reset();
  }
  if (display == EGL_NO_DISPLAY || !display) return;
  // EGL puts off destroying a surface or context that is current, so both are unbound first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  // No eglTerminate: the display is shared by every context of the process.
}

namespace {

std::string g_error;

// Owned through a plain pointer: releaseSharedContext deletes it at exit, not static destruction.
EglContext* g_shared = nullptr;

/// Marks the loaded GL drivers (".../dri/*_dri.so") to stay mapped after the display that loaded
/// them ends, so what they still hold in their globals is scanned as reachable by a leak checker
/// instead of reported from an unmapped module.
void keepDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const char* name = info->dlpi_name;
        // RTLD_NOLOAD finds the driver only if it is already mapped, and RTLD_NODELETE makes it
        // stay so. The handle is not needed afterwards.
        if (name && std::strstr(name, "/dri/") && std::strstr(name, "_dri.so"))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero carries the walk on to the next module; another value would end it.
        return 0;
      },
      nullptr);
}

/// Ends the shared context and the driver's display at exit. Registered once the driver is up,
/// so it runs before the driver's own exit handlers and before the static destruction of
/// anything made earlier. Terminating the display stops the software rasteriser's threads:
/// nothing of the driver runs while a leak checker stops the process to scan it.
void releaseSharedContext() {
  if (!g_shared) return;
  keepDriversLoaded();
  // Read before the delete, because eglTerminate needs the display after the context is gone.
  auto display = static_cast<EGLDisplay>(g_shared->display());
  delete g_shared;
  g_shared = nullptr;
  eglTerminate(display);
  eglReleaseThread();
}

/// The shared context, made on first use and kept until the process exits.
EglContext* sharedContext(int width, int height) {
  // Set before the attempt and never cleared, so a failure is final and later calls return null at
  // once. The size counts only in the first call; contextFor resizes afterwards.
  static bool tried = false;
  if (!tried) {
    tried = true;
    g_shared = EglContext::create(width, height, &g_error).release();
    if (g_shared) std::atexit(releaseSharedContext);
  }
  return g_shared;
}

// The shared context at `width` x `height`, or null with a warning starting with `what`.
EglContext* contextFor(int width, int height, const std::string& what) {
  EglContext* ctx = sharedContext(width, height);
  if (!ctx) {
    eng::logWarning(what + ": " + g_error);
    return nullptr;
  }
  // Runs even right after creation, where the size already matches, so a caller always gets the
  // context current.
  if (!ctx->resize(width, height)) {
    eng::logWarning(what + ": cannot make a " + std::to_string(width) + " x " +
                    std::to_string(height) + " pbuffer");
    return nullptr;
  }
  return ctx;
}

}  // namespace

const std::string& headlessGlError() {
  return g_error;
}

bool headlessGlAvailable() {
  // The 64 x 64 size is only a start: a screenshot at 768 x 1024 later replaces the pbuffer and
  // keeps the context.
  return sharedContext(64, 64) != nullptr;
}

// The renderer belongs to the shared context, so the caller must not delete it. A later call with
// another size changes the pbuffer it draws to.
eng::Renderer* headlessRenderer(int width, int height) {
  EglContext* ctx = contextFor(width, height, "headless GL");
  return ctx ? &ctx->renderer() : nullptr;
}

bool saveScreenshot(const std::string& path, int width, int height,
                    const std::function<void(eng::DrawList& overlay)>& overlay) {
  EglContext* ctx = contextFor(width, height, "screenshot " + path);
  if (!ctx) return false;
  eng::OverlayFn fn;
  // Without an overlay, fn stays empty. The lambda holds overlay by reference, which is enough
  // because fn does not outlive this call.
  if (overlay) fn = [&](eng::DrawList& list, eng::Size) { overlay(list); };
  eng::drawFrame(ctx->renderer(), eng::SceneManager::instance(), width, height, fn);
  // Reads back what drawFrame has just drawn, so it must follow it with the same context current
  // and the same size.
  if (!eng::writeFramebufferPng(ctx->renderer(), path, width, height)) {
    eng::logWarning("screenshot " + path + ": cannot write the file");
    return false;
  }
  return true;
}

}  // namespace plat
