// Shared set-up of the play-service tests: a headless host with the real asset pack, the
// game-wide globals at their start values, the panel's buttons leading to the game's screens,
// and small readers for sounds and bridge calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/bridge/registry.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/screens/entry.h"
#include "platform/headless/headless_host.h"

class PlayFixture : public ::testing::Test {
 protected:
  PlayFixture() {
    auto& pack = eng::AssetPack::instance();
    pack.clearRoots();
    pack.addRoot(TC_PACK_DIR);
    eng::SceneManager::instance().getView()->setDesignResolutionSize(
        768, 1024, eng::ResolutionPolicy::ExactFit);
    soundPlay = true;
    open_check = 0;
    whichLevel = 0;
    StoreiconadX = StoreiconadY = 0;
    ResolutionSize = {768, 1024};
    Device_Resosultion_Height = 1024;
    connectScreens();
  }
  ~PlayFixture() override { soundPlay = true; }

  /// Answers a bridge method of the ad SDK with a fixed text.
  static void answer(const std::string& method, const std::string& text) {
    eng::bridge::Registry::instance().add("com/sdk/velmora/VelmoraLumex", method,
                                          "()Ljava/lang/String;",
                                          [text](const std::vector<int>&) { return text; });
  }
  /// An icon ad is loaded and the banner is `banner` pixels high.
  static void adsLoaded(int banner = 90) {
    answer("isIconLoaded", "YES");
    answer("bannerHeight", std::to_string(banner));
  }

  /// Makes `scene` the running scene.
  eng::Scene* run(eng::Scene* scene) {
    eng::SceneManager::instance().runWithScene(scene);
    return scene;
  }
  static eng::Scene* running() { return eng::SceneManager::instance().getRunningScene(); }
  /// The class of the running scene's first layer ("" for an empty scene).
  static std::string runningLayerClass() {
    eng::Scene* s = running();
    if (!s || s->getChildren().empty()) return "";
    return s->getChildren().front()->className();
  }

  /// Where `node`'s anchor is on the screen, in design points.
  static eng::Vec2 onScreen(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
  }

  std::vector<std::string> effects() { return host.audio().effectNames(); }
  int plays(const std::string& name) {
    auto e = effects();
    return static_cast<int>(std::count(e.begin(), e.end(), name));
  }
  int audioCount(plat::AudioEvent::Kind kind) {
    return static_cast<int>(std::count_if(host.audio().events.begin(), host.audio().events.end(),
                                          [kind](const auto& e) { return e.kind == kind; }));
  }
  std::vector<std::string> callsSince(std::size_t from) const {
    auto names = host.callNames();
    return {names.begin() + static_cast<long>(std::min(from, names.size())), names.end()};
  }
  /// The arguments of the last bridge call named `name` (empty if none).
  std::vector<int> lastArgs(const std::string& name) const {
    const auto& calls = host.calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return it->args;
    return {};
  }

  plat::HeadlessHost host;
};

/// Finds a named node below `root` (depth first), or null.
inline eng::Node* findNamed(eng::Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->getName() == name) return root;
  for (eng::Node* c : root->getChildren())
    if (eng::Node* n = findNamed(c, name)) return n;
  return nullptr;
}
