#include "platform/web/web_program.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/launch/launch.h"
#include "platform/program/session.h"
#include "platform/web/web_groups.h"
#include "platform/web/web_host.h"

namespace {

plat::Session* session = nullptr;  // lives as long as the page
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
  const plat::DemoAdSdk* ads = session ? session->target().ads().demo() : nullptr;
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
  reply = session ? "{" + launch::dumpScene() + "}" : "{}";
  return reply.c_str();
}
/// 1 while the game plays itself.
EMSCRIPTEN_KEEPALIVE int tc_web_autoplay() {
  return session && session->autoplay() && session->autoplay()->running() ? 1 : 0;
}
/// The autoplay's log lines (scenes, levels, dumps, its end) since the last call.
EMSCRIPTEN_KEEPALIVE const char* tc_web_autoplay_log() {
  // Without a stream the moves keep their JSON lines until the page takes them.
  reply = session && session->autoplay() ? session->autoplay()->takeLog() : std::string();
  return reply.c_str();
}
}

namespace plat {

int runWeb(replay::Program program) {
  // The page wrote the splash's bundle to /pack before main runs and told which bundles are
  // still on their way; it writes each into /pack as it arrives.
  int w = 0, h = 0;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  const eng::Size screen{static_cast<float>(w > 0 ? w : 576), static_cast<float>(h > 0 ? h : 768)};
  session = new Session(std::move(program), screen);
  installGroupCheck();
  if (!session->prepare()) {
    std::fprintf(stderr, "tinyclinic: the game could not be created\n");
    return 1;
  }
  WebConfig config;
  static_cast<HostHooks&>(config) = session->hooks();
  config.hostState = adState;
  return runWeb(config);
}

}  // namespace plat
