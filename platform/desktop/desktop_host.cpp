#include "platform/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/render/frame_loop.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "platform/desktop/sdl_audio_device.h"
#include "platform/host/background.h"
#include "platform/touch/touch_router.h"

namespace plat {

namespace {

using Phase = eng::EventDispatcher::TouchPhase;
constexpr double kMaxDt = 0.25;  // a stalled frame (window drag) does not jump the game ahead

// The mouse among the fingers (SDL numbers its fingers from small ids up).
constexpr std::int64_t kMouse = std::numeric_limits<std::int64_t>::min();

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  void close() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    gl = nullptr;
    window = nullptr;
  }
  ~Window() { close(); }
};

// SDL reads these when it creates the window and the context, so they must be set before both.
void setGlAttributes(const eng::GLContextAttrs& a) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
}

// Tries the asked attributes, then plain ones without depth, stencil or multisampling. The window
// is made anew for the second try because its pixel format is fixed at creation. On false, `w`
// holds neither window nor context.
bool openWindow(const DesktopConfig& config, Window& w) {
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  eng::GLContextAttrs attrs = eng::View::getGLContextAttrs();
  for (int attempt = 0; attempt < 2; ++attempt) {
    setGlAttributes(attrs);
    w.window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(config.width, 1), std::max(config.height, 1), flags);
    if (w.window) w.gl = SDL_GL_CreateContext(w.window);
    if (w.gl) return true;
    std::fprintf(stderr, "tinyclinic: GLES2 window with the asked attributes failed (%s)\n",
                 SDL_GetError());
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    attrs = eng::GLContextAttrs{};  // retry with the plain defaults
    attrs.depth = attrs.stencil = attrs.samples = 0;
  }
  return false;
}

// At least 1 x 1, so that a window reporting no area cannot bring a zero size into later
// divisions.
eng::Size drawableSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

/// Window coordinates (mouse) to drawable pixels: they differ on high-density screens.
eng::Vec2 mouseToPixels(SDL_Window* window, int x, int y) {
  // With a 576-wide window on a 1152-wide drawable the scale is 2, so a click at x = 100 becomes
  // pixel 200. An empty window size falls back to a scale of 1.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const eng::Size px = drawableSize(window);
  const float sx = ww > 0 ? px.width / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? px.height / static_cast<float>(wh) : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

}  // namespace

struct DesktopWindow::Parts {
  bool sdl = false, audio = false;
  Window w;
  std::unique_ptr<eng::Renderer> renderer;
};

DesktopWindow::DesktopWindow() : parts_(std::make_unique<Parts>()) {}

DesktopWindow::~DesktopWindow() {
  parts_->renderer.reset();  // while the context is current
  parts_->w.close();
  if (parts_->audio)
    eng::AudioEngine::instance().setDevice(std::make_unique<eng::NullAudioDevice>());
  if (parts_->sdl) SDL_Quit();
}

int DesktopWindow::open(const DesktopConfig& config) {
  config_ = config;
  // Fingers arrive as finger events only; the mouse is the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "tinyclinic: no display can be opened: %s\n", SDL_GetError());
    return 3;
  }
  parts_->sdl = true;
  if (eng::Application* app = eng::Application::getInstance()) app->initGLContextAttrs();
  Window& w = parts_->w;
  if (!openWindow(config, w)) {
    std::fprintf(stderr, "tinyclinic: cannot make a GLES2 window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(w.window, w.gl);
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  parts_->renderer = std::make_unique<eng::Renderer>();
  if (!parts_->renderer->init()) {
    std::fprintf(stderr, "tinyclinic: the GLES2 renderer cannot start\n");
    parts_->renderer.reset();
    return 1;
  }
  auto& sm = eng::SceneManager::instance();
  if (!sm.getView()) sm.setView(eng::View::create(config.title, drawableSize(w.window)));
  sm.getView()->setFrameSize(drawableSize(w.window));
  eng::AudioEngine::instance().setDevice(std::make_unique<SdlAudioDevice>());
  parts_->audio = true;
  return 0;
}

int DesktopWindow::run() {
  const DesktopConfig& config = config_;
  Window& w = parts_->w;
  auto& renderer = parts_->renderer;
  auto& sm = eng::SceneManager::instance();
  TouchRouter touches(config.interceptTouch);
  const eng::FrameHooks hooks{
      config.frameDt, config.beforeTick, config.overlay, {}, config.ticksPerFrame};
  eng::FrameGate gate;
  Background background;
  bool quit = false;
  int frames = 0;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double slept = 0;  // seconds the loop chose to sleep since the last tick: game time too
  while (!quit && !sm.hasEnded()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              sm.getView()->setFrameSize(drawableSize(w.window));
              break;
            case SDL_WINDOWEVENT_EXPOSED:
              gate.forget();
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              touches.cancelAll();
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              background.set(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
              gate.forget();
              background.set(false);
              break;
            default:
              break;
          }
          break;
        case SDL_APP_DIDENTERBACKGROUND:
          background.set(true);
          break;
        case SDL_APP_WILLENTERFOREGROUND:
          background.set(false);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          touches.pointer(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Began : Phase::Ended, kMouse,
                          mouseToPixels(w.window, e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
          touches.pointer(Phase::Moved, kMouse, mouseToPixels(w.window, e.motion.x, e.motion.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const eng::Size px = drawableSize(w.window);
          const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began
                              : e.type == SDL_FINGERUP ? Phase::Ended
                                                       : Phase::Moved;
          touches.pointer(phase, e.tfinger.fingerId,
                          {e.tfinger.x * px.width, e.tfinger.y * px.height});
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          if (config.onKey) config.onKey();
          const SDL_Keycode k = e.key.keysym.sym;
          const bool down = e.type == SDL_KEYDOWN;
          if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
            sm.queueKey(eng::KeyCode::Back, down);
          else if (k == SDLK_MENU)
            sm.queueKey(eng::KeyCode::Menu, down);
          break;
        }
        default:
          break;
      }
    }
    if (quit) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    // A stall (window drag) does not jump the game ahead; a chosen sleep is game time.
    const double elapsed = static_cast<double>(now - last) / static_cast<double>(freq);
    double dt = std::clamp(elapsed - slept, 0.0, kMaxDt) + std::min(slept, elapsed);
    last = now;
    slept = 0;
    // A minimised window only ticks; a frame that would look like the one on screen costs no
    // GPU work and no swap. A new scene's pictures go up a frame's share at a time while the
    // last frame shows.
    // The frame's pointer events reach the game as one event a phase.
    touches.setArea(drawableSize(w.window));
    touches.flush();
    const bool minimized = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) != 0;
    const eng::FrameResult f = eng::runFrame(sm, dt, minimized ? nullptr : renderer.get(), gate,
                                             drawableSize(w.window), hooks);
    dt = f.dt;
    const bool drew = f.drew;
    if (config.frameDone)
      config.frameDone(
          *renderer, drew,
          static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq));
    if (drew) SDL_GL_SwapWindow(w.window);
    if (config.afterTick) config.afterTick(dt);
    if (config.maxFrames >= 0 && ++frames >= config.maxFrames) break;

    // Vsync paces the loop where it works; where the swap returns at once (no vsync, some
    // virtual displays, a minimised window) or nothing was drawn, wait out the rest of the
    // animation interval. On a still screen sleep on until input comes or work falls due (not
    // while a frame waits for its pictures).
    const double interval = std::max(sm.getAnimationInterval(), 1.0 / 240);
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
    double wait = interval - spent;
    if (!drew && !minimized && !gate.holding()) {
      double idle = config.hostWorkIn ? config.hostWorkIn() : 0.0;
      idle = std::min(idle, sm.secondsUntilWork());
      wait = std::max(wait, std::min(idle, 10.0) - spent);
    }
    if (wait > interval) {
      const Uint64 before = SDL_GetPerformanceCounter();
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
      slept = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
    } else if (spent < interval - 0.002) {
      SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
  }
  return 0;
}

int runDesktop(const DesktopConfig& config) {
  DesktopWindow window;
  if (const int rc = window.open(config)) return rc;
  // The launch reads the view's size as the screen in pixels and then sets the design
  // resolution itself, whenever it comes (an autoplay starts the game in its first frame):
  // a design size set here would be read as the screen.
  if (config.launch) config.launch();
  return window.run();
}

}  // namespace plat
