// A level on the headless host with the built pack: start it, drag tools with touches in design
// points, and read its sounds and warnings. Each level's fixture adds its own jumps to a step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

template <class Level>
struct LevelFixture : ::testing::Test {
  plat::HeadlessHost host;
  Level* level = nullptr;
  std::vector<std::string> warnings;

  void SetUp() override {
    eng::AssetPack::instance().clearRoots();
    eng::AssetPack::instance().addRoot(TC_PACK_DIR);
    eng::setLogSink([this](eng::LogLevel lvl, const std::string&, const std::string& msg) {
      if (lvl == eng::LogLevel::Warning) warnings.push_back(msg);
    });
  }
  void TearDown() override { eng::setLogSink(nullptr); }

  /// The level layer of the running scene, or null.
  static Level* runningLevel() {
    eng::Scene* s = eng::SceneManager::instance().getRunningScene();
    if (!s) return nullptr;
    for (eng::Node* n : s->getChildren())
      if (auto* l = dynamic_cast<Level*>(n)) return l;
    return nullptr;
  }

  /// Runs a new level scene and one frame.
  void startLevel() {
    eng::SceneManager::instance().runWithScene(Level::createScene());
    host.tick();
    level = runningLevel();
    ASSERT_NE(level, nullptr);
  }

  /// Finger down at `from`, `steps` moves to `to` (one a frame); the finger stays down.
  void press(eng::Vec2 from, eng::Vec2 to, int steps) {
    host.touchDown(from);
    if (steps > 0) host.drag(to, steps);
  }

  /// `times` moves back and forth between a and b, one a frame.
  void rub(eng::Vec2 a, eng::Vec2 b, int times) {
    for (int i = 0; i < times; ++i) host.touchMove(i % 2 == 0 ? a : b);
  }

  /// How many times effect `name` was played.
  long played(const std::string& name) {
    auto names = host.audio().effectNames();
    return std::count(names.begin(), names.end(), name);
  }

  /// Warnings about a picture, sound or particle file that is missing.
  std::vector<std::string> missingAssetWarnings() const {
    std::vector<std::string> out;
    for (const std::string& w : warnings)
      if (w.find(".png") != std::string::npos || w.find(".mp3") != std::string::npos ||
          w.find(".plist") != std::string::npos)
        out.push_back(w);
    return out;
  }
};
