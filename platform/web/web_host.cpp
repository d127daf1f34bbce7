#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/texture.h"
#include "engine/audio/audio_engine.h"
#include "engine/render/frame_loop.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "platform/host/background.h"
#include "platform/touch/touch_router.h"
#include "platform/web/web_audio_device.h"
#include "platform/web/web_groups.h"
#include "platform/web/web_pictures.h"

// The page paints the bars around the game from the scene's background picture (or colour).
// clang-format off
EM_JS(void, tc_page_backdrop, (const char* picture, int r, int g, int b), {
  if (window.tinyclinicBackdrop) window.tinyclinicBackdrop(UTF8ToString(picture), [r, g, b]);
});
// The canvas's size in pixels, read each frame: the element is looked up once (Emscripten's
// own call looks it up by its selector every time, a tenth of a millisecond at a phone's speed).
EM_JS(void, tc_canvas_size, (const char* selector, int* width, int* height), {
  var c = Module.tcCanvasElement || (Module.tcCanvasElement = document.querySelector(UTF8ToString(selector)));
  HEAP32[width >> 2] = c ? c.width : 0;
  HEAP32[height >> 2] = c ? c.height : 0;
});
// clang-format on

namespace plat {

namespace {

using Phase = eng::EventDispatcher::TouchPhase;
constexpr double kMaxDt = 0.25;  // a stalled tab does not jump the game ahead

struct Host {
  WebConfig config;
  eng::FrameHooks hooks;
  std::unique_ptr<eng::Renderer> renderer;
  BrowserPictureDecoder pictures;  // the browser decodes every picture file
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  TouchRouter touches;
  eng::FrameGate gate;  // what the canvas shows
  double last = 0;
  const void* backdropScene = nullptr;  // the scene whose background the page shows
  Background background;
  bool firstFrame = true;
  bool contextLost = false;  // until the browser gives the context back: no drawing
  std::string reply;         // keeps strings handed to the page alive until the next call
};

Host* host = nullptr;

eng::Size canvasSize() {
  int w = 0, h = 0;
  tc_canvas_size(host->config.canvas.c_str(), &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

void setBackground(bool on) {
  if (!host->background.set(on)) return;
  // The frame loop stops with the page (the browser stops animation frames for hidden pages);
  // the first frame after it does not count the time away.
  if (on) {
    emscripten_pause_main_loop();
  } else {
    host->last = emscripten_get_now();
    emscripten_resume_main_loop();
  }
}

/// The scene's background: its first quad that covers half the screen or more.
const eng::Quad* background(const eng::DrawList& scene, eng::Size win) {
  for (const eng::Quad& q : scene.quads()) {
    float x0 = q.v[0].x, x1 = x0, y0 = q.v[0].y, y1 = y0;
    for (const eng::Vertex& v : q.v) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const float w = std::min(x1, win.width) - std::max(x0, 0.0f);
    const float h = std::min(y1, win.height) - std::max(y0, 0.0f);
    if (w > 0 && h > 0 && w * h >= 0.5f * win.width * win.height) return &q;
  }
  return nullptr;
}

/// Once a scene shows (after any fade), tells the page what it has behind it for the bars
/// around the game: the picture's name, or a plain colour.
void paintBackdrop(eng::SceneManager& sm, const eng::DrawList& scene) {
  const void* running = sm.getRunningScene();
  if (!running || sm.inTransition() || running == host->backdropScene) return;
  host->backdropScene = running;
  const eng::Quad* q = background(scene, sm.getWinSize());
  if (!q) return;
  tc_page_backdrop(q->texture ? q->texture->name().c_str() : "", q->r, q->g, q->b);
}

/// The browser took the WebGL context (GPU reset, memory pressure, a tab in the background):
/// its textures and buffers are gone. The game goes on; nothing is drawn until it comes back.
EM_BOOL contextLost(int, const void*, void*) {
  host->contextLost = true;
  host->renderer.reset();  // its GL names died with the context
  return EM_TRUE;          // asks the browser to give it back
}

/// The context is back, empty: a new renderer uploads every picture again, decoded again from
/// its files, the next time a node shows it.
EM_BOOL contextRestored(int, const void*, void*) {
  emscripten_webgl_make_context_current(host->gl);
  auto renderer = std::make_unique<eng::Renderer>();
  if (!renderer->init()) {
    EM_ASM({
      if (Module.onFatal) Module.onFatal('renderer');
    });
    return EM_TRUE;
  }
  renderer->setKeepPixels(false);
  renderer->setPictureDecoder(&host->pictures);
  renderer->setSoleUser(true);  // the canvas's context is the game's alone
  host->renderer = std::move(renderer);
  host->contextLost = false;
  host->gate.forget();  // the canvas came back empty
  EM_ASM({
    if (Module.onContextRestored) Module.onContextRestored();
  });
  return EM_TRUE;
}

void frame() {
  auto& sm = eng::SceneManager::instance();
  const double now = emscripten_get_now();
  const double dt = std::clamp((now - host->last) / 1000.0, 0.0, kMaxDt);
  host->last = now;

  const eng::Size px = canvasSize();
  if (px.width != sm.getView()->getFrameSize().width ||
      px.height != sm.getView()->getFrameSize().height)
    sm.getView()->setFrameSize(px);
  // The frame's pointer events reach the game as one event a phase.
  host->touches.setArea(px);
  host->touches.flush();
  // The game clock ticks every animation frame; the canvas is drawn only when the frame would
  // look different (an undrawn WebGL canvas keeps showing its last picture).
  const eng::FrameResult r = eng::runFrame(
      sm, dt, host->contextLost ? nullptr : host->renderer.get(), host->gate, px, host->hooks);
  // The page hears of a scene change held, or let go, in the frame that did it.
  reportHeldGroups();
  // The page's loader goes once the canvas shows the game (its pictures decoded).
  if (host->firstFrame && r.drew) {
    host->firstFrame = false;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
  if (sm.hasEnded()) {
    emscripten_cancel_main_loop();
    EM_ASM({
      if (Module.onGameEnded) Module.onGameEnded();
    });
  }
}

}  // namespace

int runWeb(const WebConfig& config) {
  host = new Host();  // lives as long as the page
  host->config = config;
  host->touches = TouchRouter(config.interceptTouch);
  host->background = Background([](bool hidden) {
    WebAudioDevice::setSuspended(hidden);
    if (hidden) host->touches.cancelAll();
  });
  host->hooks = {config.frameDt, config.beforeTick, config.overlay,
                 [](const eng::DrawList& scene, eng::Size) {
                   paintBackdrop(eng::SceneManager::instance(), scene);
                 },
                 config.ticksPerFrame};
  if (eng::Application* app = eng::Application::getInstance()) app->initGLContextAttrs();
  const eng::GLContextAttrs want = eng::View::getGLContextAttrs();

  // The page asks for this context while the program downloads (makeContexts in app.js): a
  // change here goes there too.
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 1;  // WebGL 1 is OpenGL ES 2.0
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;  // the page behind never shows through
  attrs.depth = want.depth > 0;
  attrs.stencil = want.stencil > 0;
  attrs.antialias = want.samples > 0;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  // The renderer uses WebGL 1 alone; enabling every extension the browser has is slow to start.
  attrs.enableExtensionsByDefault = EM_FALSE;
  host->gl = emscripten_webgl_create_context(config.canvas.c_str(), &attrs);
  if (host->gl <= 0) {
    EM_ASM({
      if (Module.onFatal) Module.onFatal('webgl');
    });
    return 1;
  }
  emscripten_webgl_make_context_current(host->gl);
  host->renderer = std::make_unique<eng::Renderer>();
  // The GPU copy is the only one: after a lost context the pictures are decoded again from the
  // files the bundles wrote, by the browser.
  host->renderer->setKeepPixels(false);
  host->renderer->setPictureDecoder(&host->pictures);
  eng::TextureCache::instance().setHostDecodes(true);
  host->renderer->setSoleUser(true);  // the canvas's context is the game's alone
  if (!host->renderer->init()) {
    EM_ASM({
      if (Module.onFatal) Module.onFatal('renderer');
    });
    return 1;
  }

  emscripten_set_webglcontextlost_callback(config.canvas.c_str(), nullptr, EM_FALSE, contextLost);
  emscripten_set_webglcontextrestored_callback(config.canvas.c_str(), nullptr, EM_FALSE,
                                               contextRestored);

  auto& sm = eng::SceneManager::instance();
  if (!sm.getView()) sm.setView(eng::View::create("Tiny Clinic", canvasSize()));
  sm.getView()->setFrameSize(canvasSize());
  eng::AudioEngine::instance().setDevice(std::make_unique<WebAudioDevice>());
  // The launch reads the view's size as the screen in pixels and then sets the design
  // resolution itself, whenever it comes (an autoplay starts the game in its first frame):
  // a design size set here would be read as the screen.
  if (config.launch) config.launch();

  host->last = emscripten_get_now();
  emscripten_set_main_loop(frame, 0, EM_FALSE);  // the browser's animation frames
  return 0;
}

}  // namespace plat

// What the page calls: input, visibility and the test hook.
extern "C" {

/// phase 0 began, 1 moved, 2 ended, 3 cancelled; x, y in canvas pixels from the top left.
EMSCRIPTEN_KEEPALIVE void tc_web_touch(int phase, int pointer, float x, float y) {
  if (!plat::host || phase < 0 || phase > 3) return;
  static constexpr plat::Phase kPhases[] = {plat::Phase::Began, plat::Phase::Moved,
                                            plat::Phase::Ended, plat::Phase::Cancelled};
  plat::host->touches.pointer(kPhases[phase], pointer, {x, y});
}

/// Cancels every touch that is down (the page lost focus).
EMSCRIPTEN_KEEPALIVE void tc_web_cancel_touches() {
  if (plat::host) plat::host->touches.cancelAll();
}

/// key 0 back, 1 menu; down 1 pressed, 0 released.
EMSCRIPTEN_KEEPALIVE void tc_web_key(int key, int down) {
  if (!plat::host) return;
  if (plat::host->config.onKey) plat::host->config.onKey();
  eng::SceneManager::instance().queueKey(key == 1 ? eng::KeyCode::Menu : eng::KeyCode::Back,
                                         down != 0);
}

/// 1 when the page is hidden, 0 when it shows again.
EMSCRIPTEN_KEEPALIVE void tc_web_visibility(int hidden) {
  if (plat::host) plat::setBackground(hidden != 0);
}

/// Picture memory for the test hook and the benchmarks: {"gpu": bytes on the GPU, "pixels":
/// decoded bytes held besides}.
EMSCRIPTEN_KEEPALIVE const char* tc_web_picture_memory() {
  if (!plat::host) return "{}";
  const eng::Renderer* r = plat::host->renderer.get();
  plat::host->reply = "{\"gpu\":" + std::to_string(r ? r->residentTextureBytes() : 0) +
                      ",\"pixels\":" + std::to_string(r ? r->heldPixelBytes() : 0) + "}";
  return plat::host->reply.c_str();
}

/// The host's extra state as JSON (the test hook).
EMSCRIPTEN_KEEPALIVE const char* tc_web_host_state() {
  if (!plat::host) return "{}";
  plat::host->reply = plat::host->config.hostState ? plat::host->config.hostState() : "{}";
  return plat::host->reply.c_str();
}
}
