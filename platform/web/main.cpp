// tinyclinic for the browser: the same start-up as the desktop window, on the web host. The page
// passes its query string as arguments (?start=level&level=1&ads=none&seed=7; ?autoplay plays the
// whole game by itself, ?autoplay=N from level N, &speed=N at N game frames a page frame).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/core/random.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/launch/launch.h"
#include "platform/web/web_groups.h"
#include "platform/web/web_host.h"
#include "replay/autoplay.h"
#include "replay/game_target.h"
#include "replay/live_autoplay.h"

namespace {

replay::GameTarget* target = nullptr;
replay::LiveAutoplay* autoplay = nullptr;  // while the game plays itself
std::ostringstream autoplayLog;            // its JSON lines, until the page takes them
std::string reply;

const char* pageName(plat::DemoAdSdk::Page p) {
  switch (p) {
    case plat::DemoAdSdk::Page::Interstitial:
      return "interstitial";
    case plat::DemoAdSdk::Page::Gate:
      return "gate";
    case plat::DemoAdSdk::Page::MoreGames:
      return "moreGames";
    default:
      return "none";
  }
}

std::string rectJson(const eng::Rect& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", r.origin.x, r.origin.y, r.size.width,
                r.size.height);
  return buf;
}

/// The banner squash for the page's test hook: the screen height the game read at launch, the
/// view now, and the running layer's vertical scale.
std::string layoutState() {
  auto& sm = eng::SceneManager::instance();
  const eng::Size frame = sm.getView() ? sm.getView()->getFrameSize() : eng::Size{};
  float scaleY = 1;
  if (eng::Scene* s = sm.getRunningScene(); s && !s->getChildren().empty())
    scaleY = s->getChildren().front()->getScaleY();
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "\"layout\":{\"deviceHeight\":%.1f,\"frame\":[%.1f,%.1f],\"layerScaleY\":%.6f}",
                Device_Resosultion_Height, frame.width, frame.height, scaleY);
  return buf;
}

/// The demo ads' state for the page's test hook (view pixels, origin top left).
std::string adState() {
  const plat::DemoAdSdk* ads = target ? target->ads().demo() : nullptr;
  if (!ads) return "{\"ads\":null," + layoutState() + "}";
  return std::string("{\"ads\":{\"loaded\":") + (ads->loaded() ? "true" : "false") +
         ",\"page\":\"" + pageName(ads->page()) + "\",\"close\":" + rectJson(ads->closeButton()) +
         ",\"banner\":" + std::to_string(ads->bannerHeight()) + "}," + layoutState() + "}";
}

}  // namespace

extern "C" {
/// The running scene's class name ("" before the first scene).
EMSCRIPTEN_KEEPALIVE const char* tc_web_scene() {
  reply = launch::runningSceneName();
  return reply.c_str();
}
/// The replay tool's dump of the running scene, as one JSON object.
EMSCRIPTEN_KEEPALIVE const char* tc_web_dump() {
  reply = target ? "{" + launch::dumpScene() + "}" : "{}";
  return reply.c_str();
}
/// 1 while the game plays itself.
EMSCRIPTEN_KEEPALIVE int tc_web_autoplay() {
  return autoplay && autoplay->running() ? 1 : 0;
}
/// The autoplay's log lines (scenes, levels, dumps, its end) since the last call.
EMSCRIPTEN_KEEPALIVE const char* tc_web_autoplay_log() {
  reply = autoplayLog.str();
  autoplayLog.str("");
  return reply.c_str();
}
}

int main(int argc, char** argv) {
  std::string ads = "demo", start = "splash";
  int level = 0, autoplayFrom = -1, speed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--ads" && launch::playerAdModeNamed(value)) {
      ads = value;
    } else if (key == "--start" && (value == "level" || launch::startScreen(value))) {
      start = value;
    } else if (key == "--level") {
      level = launch::levelNumber(value).value_or(0);
    } else if (key == "--autoplay") {
      autoplayFrom = launch::levelNumber(value).value_or(0);
    } else if (key == "--speed") {  // the autoplay's game frames a page frame (tests)
      speed = std::clamp(std::atoi(value.c_str()), 1, 256);
    } else if (key == "--seed") {
      eng::seedRandom(static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10)));
    } else {
      std::fprintf(stderr, "tinyclinic: ignoring %s %s\n", key.c_str(), value.c_str());
    }
  }
  // A level the page does not know opens the first.
  const launch::StartScreen opening =
      launch::startScreen(start, level).value_or(launch::StartScreen{start, 1});

  // The page wrote the splash's bundle to /pack before main runs and told which bundles are
  // still on their way; it writes each into /pack as it arrives.
  launch::setUpAssetRoots("");
  plat::installGroupCheck();
  int w = 0, h = 0;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  const eng::Size screen{static_cast<float>(w > 0 ? w : 576), static_cast<float>(h > 0 ? h : 768)};
  target = new replay::GameTarget(screen);  // lives as long as the page
  target->installAds(ads);
  if (autoplayFrom >= 0) {
    // The walkthroughs are built into the program under /src.
    std::string err;
    auto cmds = replay::wholeGame("/src", autoplayFrom, &err);
    if (cmds)
      autoplay = new replay::LiveAutoplay(std::move(*cmds), *target, &autoplayLog);  // the page's
    else
      std::fprintf(stderr, "tinyclinic: no autoplay: %s\n", err.c_str());
  }
  if (!target->prepare()) {
    std::fprintf(stderr, "tinyclinic: the game could not be created\n");
    return 1;
  }
  plat::WebConfig cfg;
  cfg.launch = [opening] {
    if (!autoplay) target->start(opening.what, opening.level);
  };
  cfg.frameDt = [](double dt) { return autoplay ? autoplay->frameDt(dt) : dt; };
  cfg.beforeTick = [](double dt) {
    if (autoplay) autoplay->beforeTick();
    target->beforeTick(dt);
  };
  // The first real touch or key ends the autoplay; the game goes on from where it is.
  cfg.onKey = [] {
    if (autoplay) autoplay->takeOver();
  };
  cfg.interceptTouch = [](eng::EventDispatcher::TouchPhase p, int id, eng::Vec2 px) {
    if (autoplay && p == eng::EventDispatcher::TouchPhase::Began) autoplay->takeOver();
    return target->interceptTouch(p, id, px);
  };
  cfg.overlay = [](eng::DrawList& list, eng::Size px) {
    target->setScreen(px);
    target->ads().buildOverlay(list, px);
    if (autoplay) autoplay->drawFinger(list, px);
  };
  cfg.ticksPerFrame = [speed] { return autoplay && autoplay->running() ? speed : 1; };
  cfg.hostState = adState;
  return plat::runWeb(cfg);
}
