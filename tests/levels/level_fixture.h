// A level on the headless host with the built pack: start its scenes, drag tools with touches in
// design points, and read its sounds, hints and warnings. Each level's fixture adds its own jumps
// to a step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/play/treatment_level.h"
#include "platform/headless/headless_host.h"

/// The headless host with the built pack, and what every level test reads and does.
struct LevelHost : ::testing::Test {
  plat::HeadlessHost host;
  std::vector<std::string> warnings;

  void SetUp() override {
    soundPlay = true;  // the game's default, whatever a test before this one switched
    eng::AssetPack::instance().clearRoots();
    eng::AssetPack::instance().addRoot(TC_PACK_DIR);
    eng::setLogSink([this](eng::LogLevel lvl, const std::string&, const std::string& msg) {
      if (lvl == eng::LogLevel::Warning) warnings.push_back(msg);
    });
  }
  void TearDown() override { eng::setLogSink(nullptr); }

  /// The level layer of type L in the running scene, or null.
  template <class L>
  static L* running() {
    eng::Scene* s = eng::SceneManager::instance().getRunningScene();
    if (!s) return nullptr;
    for (eng::Node* n : s->getChildren())
      if (auto* l = dynamic_cast<L*>(n)) return l;
    return nullptr;
  }

  /// Runs a new scene of type L, drawn from its own groups as in the game, and one frame;
  /// returns its layer.
  template <class L>
  L* start() {
    eng::SceneManager::instance().replaceSceneWhenReady(L::sceneGroups(), &L::createScene);
    host.tick();
    L* l = running<L>();
    EXPECT_NE(l, nullptr);
    return l;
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

  /// Small moves around p, one a frame.
  void rubAt(eng::Vec2 p, int times) { rub(p - eng::Vec2{4, 0}, p + eng::Vec2{4, 0}, times); }

  /// How many times effect `name` was played.
  long played(const std::string& name) {
    auto names = host.audio().effectNames();
    return std::count(names.begin(), names.end(), name);
  }

  /// The hint layer's hand is sliding or pressing.
  static bool handHintShown(const TreatmentLevel* l) {
    return l->hints->handHint->getNumberOfRunningActions() > 0;
  }

  /// Arrow k (1..15) of the hint layer is bobbing.
  static bool arrowShown(const TreatmentLevel* l, int k) {
    return l->hints->arrowHints[k - 1]->getNumberOfRunningActions() > 0;
  }

  /// Warnings about a picture, sound, particle or font file that is missing.
  std::vector<std::string> missingAssetWarnings() const {
    std::vector<std::string> out;
    for (const std::string& w : warnings)
      for (const char* kind : {".png", ".mp3", ".plist", ".ttf"})
        if (w.find(kind) != std::string::npos) {
          out.push_back(w);
          break;
        }
    return out;
  }
};

/// A level of one scene: `level` is its layer once started.
template <class Level>
struct LevelFixture : LevelHost {
  Level* level = nullptr;

  /// The level layer of the running scene, or null.
  static Level* runningLevel() { return running<Level>(); }

  /// Runs a new level scene and one frame.
  void startLevel() {
    level = start<Level>();
    ASSERT_NE(level, nullptr);
  }
};
