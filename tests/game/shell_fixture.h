// Shared set-up of the app-shell tests: a headless host with the real asset pack, the game-wide
// globals at their launch values, a trace of sounds and ad calls, and node lookup by name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/bridge/registry.h"
#include "engine/core/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "platform/headless/headless_host.h"

namespace shell {

inline constexpr const char* kSdk = "com/sdk/velmora/VelmoraLumex";

/// Answers a string method of the ad SDK with a fixed text.
inline void answer(const std::string& method, const std::string& text) {
  eng::bridge::Registry::instance().add(kSdk, method, "()Ljava/lang/String;",
                                        [text](const std::vector<int>&) { return text; });
}

/// A named node below `root`, depth first, or null.
inline eng::Node* named(eng::Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->getName() == name) return root;
  for (eng::Node* c : root->getChildren())
    if (eng::Node* n = named(c, name)) return n;
  return nullptr;
}

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(eng::Size window = {768, 1024}) : host(window) {
    auto& pack = eng::AssetPack::instance();
    pack.clearRoots();
    pack.addRoot(TC_PACK_DIR);
    eng::SceneManager::instance().getView()->setDesignResolutionSize(
        768, 1024, eng::ResolutionPolicy::ExactFit);
    soundPlay = true;
    open_check = 0;
    whichLevel = 0;
    StoreiconadX = StoreiconadY = 0;
    ResolutionSize = window;
    Device_Resosultion_Height = window.height;
    eng::setLogSink([this](eng::LogLevel level, const std::string& tag, const std::string& msg) {
      log.push_back((level == eng::LogLevel::Debug ? "debug " + tag + ": " : "warning: ") + msg);
    });
  }
  ~ShellTest() override {
    eng::setLogSink({});
    soundPlay = true;
  }

  static eng::Scene* running() { return eng::SceneManager::instance().getRunningScene(); }
  /// The running scene's layer (its first child), or null.
  static eng::Node* layer() {
    eng::Scene* s = running();
    return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
  }
  static std::string layerClass() { return layer() ? layer()->className() : ""; }
  eng::Node* node(const std::string& name) const { return named(running(), name); }
  /// The centre of a named node's box in design points (the layer is unsquashed in these tests).
  eng::Vec2 centre(const std::string& name) const {
    eng::Rect b = node(name)->getBoundingBox();
    return {b.midX(), b.midY()};
  }

  std::vector<std::string> effects() { return host.audio().effectNames(); }
  std::vector<std::string> callsSince(std::size_t from) const {
    auto names = host.callNames();
    return {names.begin() + static_cast<long>(std::min(from, names.size())), names.end()};
  }
  int count(const std::string& call) const {
    auto names = host.callNames();
    return static_cast<int>(std::count(names.begin(), names.end(), call));
  }
  std::vector<int> lastArgs(const std::string& call) const {
    for (auto it = host.calls().rbegin(); it != host.calls().rend(); ++it)
      if (it->name == call) return it->args;
    return {};
  }

  plat::HeadlessHost host;
  std::vector<std::string> log;
};

}  // namespace shell
