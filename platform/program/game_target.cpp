#include "platform/program/game_target.h"

#include <thread>

#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#if defined(HAVE_TC_HEADLESS_GL)
#include "platform/headless/egl_context.h"
#endif

namespace plat {

namespace {
constexpr std::uint32_t kReplayGateSeed = 20261224;
}  // namespace

GameTarget::GameTarget(eng::Size screen) : screen_(screen) {}
GameTarget::~GameTarget() = default;

void GameTarget::installAds(const std::string& mode) {
  installAds(launch::adModeNamed(mode).value_or(launch::AdMode::None));
}

void GameTarget::installAds(launch::AdMode mode) {
  adsMode_ = mode;
  switch (mode) {
    case launch::AdMode::Demo:
      ads_.useDemo(screen_);
      break;
    case launch::AdMode::Loaded:
      ads_.useLoaded();
      break;
    case launch::AdMode::None:
      ads_.useNone();
      break;
  }
}

void GameTarget::hostReady() {
  // A replay run: the ad gate's digits repeat with the script.
  ads_.setGateSeed(kReplayGateSeed);
  if (adsMode_) installAds(*adsMode_);
}

bool GameTarget::prepare() {
  if (prepared_) return eng::Application::getInstance() != nullptr;
  prepared_ = true;
  return launch::createGame();
}

void GameTarget::useViewScreen() {
  // The game reads the view's pixels as the device screen at launch; the banner the ads report
  // must be in the same pixels, whatever size the host was first told.
  if (auto* view = eng::SceneManager::instance().getView()) {
    screen_ = view->getFrameSize();
    ads_.setDeviceScreen(screen_);
  }
}

bool GameTarget::start(const std::string& what, int level) {
  if (!prepare()) return false;
  useViewScreen();
  return launch::launchGame({what, level});
}

bool GameTarget::interceptTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) {
  return ads_.handleTouch(phase, id, px);
}

void GameTarget::beforeTick(double dt) {
  frameStart_ = std::chrono::steady_clock::now();
  if (frameBegins_) frameBegins_();
  ads_.update(dt);
}

void GameTarget::measureFrames(std::function<void()> begin, FrameDone done) {
#if defined(HAVE_TC_HEADLESS_GL)
  // Made now, so that starting GL does not count as the first frame's work.
  if (!headlessRenderer(static_cast<int>(screen_.width), static_cast<int>(screen_.height))) return;
  frameBegins_ = std::move(begin);
  frameDone_ = std::move(done);
#else
  (void)begin;
  (void)done;
#endif
}

void GameTarget::afterTick() {
#if defined(HAVE_TC_HEADLESS_GL)
  if (!frameDone_) return;
  const int w = static_cast<int>(screen_.width), h = static_cast<int>(screen_.height);
  eng::Renderer* renderer = headlessRenderer(w, h);
  if (!renderer) {
    frameBegins_ = {};
    frameDone_ = {};
    return;
  }
  eng::OverlayFn overlay = [this](eng::DrawList& list, eng::Size px) {
    ads_.buildOverlay(list, px);
  };
  const bool drew = eng::drawFrameIfChanged(*renderer, gate_, eng::SceneManager::instance(), w, h,
                                            overlay, eng::kFrameUploadBudget);
  // The work is the main thread's; the GPU (a software rasteriser here) finishes outside it.
  const std::chrono::duration<double> work = std::chrono::steady_clock::now() - frameStart_;
  if (drew) renderer->finish();
  frameDone_(*renderer, drew, work.count());
  // Frames come at the screen's pace, as in a window: pictures made off the frame take the
  // frames they would there.
  std::this_thread::sleep_until(frameStart_ + std::chrono::microseconds(16667));
#endif
}

bool GameTarget::screenshot(const std::string& path, std::string* error) {
#if defined(HAVE_TC_HEADLESS_GL)
  auto overlay = [this](eng::DrawList& list) { ads_.buildOverlay(list, screen_); };
  if (saveScreenshot(path, static_cast<int>(screen_.width), static_cast<int>(screen_.height),
                     overlay))
    return true;
  if (error) *error = "could not write the screenshot " + path;
  return false;
#else
  return replay::Target::screenshot(path, error);
#endif
}

void GameTarget::background() {
  if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void GameTarget::foreground() {
  if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace plat
