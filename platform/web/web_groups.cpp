#include "platform/web/web_groups.h"

#include <emscripten.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/scene/scene_manager.h"
#include "platform/web/web_audio_device.h"

// clang-format off
EM_JS(void, tc_page_hold, (const char* groups), {
  if (Module.onHold) Module.onHold(JSON.parse(UTF8ToString(groups)));
});
// clang-format on

namespace plat {

namespace {

std::set<std::string>& pending() {
  static std::set<std::string> groups;  // announced by the page, not arrived yet
  return groups;
}

std::vector<std::string> reported;

/// A group name as the page sends it: lower-case letters and digits.
bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

void installGroupCheck() {
  eng::SceneManager::instance().setGroupCheck(
      [](const std::string& group) { return pending().count(group) == 0; });
}

void reportHeldGroups() {
  const std::vector<std::string>& held = eng::SceneManager::instance().heldGroups();
  if (held == reported) return;
  reported = held;
  std::string json = "[";
  for (const std::string& g : held) json += (json.size() > 1 ? ",\"" : "\"") + g + "\"";
  json += "]";
  tc_page_hold(json.c_str());
}

}  // namespace plat

// What the page calls as the bundles come in.
extern "C" {

/// The page will fetch this group: scene changes that need it wait until it arrives.
EMSCRIPTEN_KEEPALIVE void tc_web_group_pending(const char* group) {
  if (group && plat::plainName(group)) plat::pending().insert(group);
}

/// A bundle brought a larger atlas table into /pack.
EMSCRIPTEN_KEEPALIVE void tc_web_atlas_changed() {
  eng::TextureCache::instance().rereadAtlas();
}

/// The child left the loading screen of a held scene change: the running scene goes on.
EMSCRIPTEN_KEEPALIVE void tc_web_cancel_hold() {
  eng::SceneManager::instance().cancelHeldChange();
}

/// The group's files are in /pack now.
EMSCRIPTEN_KEEPALIVE void tc_web_group_arrived(const char* group) {
  if (!group) return;
  plat::pending().erase(group);
  plat::WebAudioDevice::assetsArrived();
}
}
