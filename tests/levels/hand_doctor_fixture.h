// The hand doctor level on the headless host with the built pack: start the back or the front
// of the hand (or jump to a step), drag tools with touches in design points, and read its
// sounds and warnings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/hand_doctor/hand_doctor_back_play.h"
#include "game/levels/hand_doctor/hand_doctor_front_play.h"
#include "platform/headless/headless_host.h"

struct HandDoctorFixture : ::testing::Test {
  plat::HeadlessHost host;
  HandDoctorBackPlay* back = nullptr;
  HandDoctorFrontPlay* front = nullptr;
  std::vector<std::string> warnings;

  /// Where every tool of both scenes waits (design points).
  static constexpr eng::Vec2 kTray{384, 130};

  void SetUp() override {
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

  /// Runs a new back-of-the-hand scene and one frame.
  void startBack() {
    eng::SceneManager::instance().runWithScene(HandDoctorBackPlay::createScene());
    host.tick();
    back = running<HandDoctorBackPlay>();
    ASSERT_NE(back, nullptr);
  }

  /// A new back scene jumped to step `s`: its tool popped in and its hint shown.
  void startBackAt(int s) {
    startBack();
    host.advance(1.0);  // the first PlayFunc has run (step 1)
    if (s != 1) {
      back->pluckerTool->stopAllActions();
      back->pluckerTool->setScale(0);
      back->step = s;
      back->PlayFunc();
    }
    host.advance(2.1);
  }

  /// Runs a new front-of-the-hand scene and one frame.
  void startFront() {
    eng::SceneManager::instance().runWithScene(HandDoctorFrontPlay::createScene());
    host.tick();
    front = running<HandDoctorFrontPlay>();
    ASSERT_NE(front, nullptr);
  }

  /// A new front scene jumped to step `s`: its tool popped in and its hint shown.
  void startFrontAt(int s) {
    startFront();
    host.advance(1.0);
    if (s != 1) {
      front->bugTool->stopAllActions();
      front->bugTool->setScale(0);
      front->step = s;
      front->PlayFunc();
    }
    host.advance(2.1);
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
