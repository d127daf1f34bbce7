// The knee surgery level on the headless host with the built pack: start any of its three
// scenes (or jump to a step), drag tools with touches in design points, and read its sounds
// and warnings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/knee_surgery/knee_surgery_char_view1.h"
#include "game/levels/knee_surgery/knee_surgery_char_view2.h"
#include "game/levels/knee_surgery/knee_surgery_play.h"
#include "platform/headless/headless_host.h"

struct KneeSurgeryFixture : ::testing::Test {
  plat::HeadlessHost host;
  KneeSurgeryCharView1* view1 = nullptr;
  KneeSurgeryCharView2* view2 = nullptr;
  KneeSurgeryPlay* surgery = nullptr;
  std::vector<std::string> warnings;

  /// Where the tools of the second view and the surgery wait (design points).
  static constexpr eng::Vec2 kTray{384, 130};
  static constexpr eng::Vec2 kHighTray{384, 150};
  /// The four tool buttons of the first view.
  static constexpr eng::Vec2 kButtons[5] = {{}, {95, 725}, {95, 550}, {95, 375}, {95, 200}};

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

  /// Runs a new scene of type L and one frame; returns its layer.
  template <class L>
  L* start() {
    eng::SceneManager::instance().runWithScene(L::createScene());
    host.tick();
    L* l = running<L>();
    EXPECT_NE(l, nullptr);
    return l;
  }

  /// A new first view at step `s` (1..6), its hints shown.
  void startView1At(int s) {
    view1 = start<KneeSurgeryCharView1>();
    ASSERT_NE(view1, nullptr);
    host.advance(1.1);
    if (s == 1) return;
    for (int k = 1; k <= 2; ++k) view1->leaves[k]->setTag(10);
    for (int k = 1; k <= 8 && s > 2; ++k) view1->dirtSpots[k]->setOpacity(0);
    for (int k = 1; k <= 3 && s > 3; ++k) view1->wounds[k]->setTag(100);
    for (int k = 1; k <= 3 && s > 4; ++k) view1->wounds[k]->setOpacity(0);
    if (s == 6) view1->phonePopup->setScale(1);
    view1->step = s;
    view1->PlayFunc();
    host.advance(0.1);
  }

  /// A new second view at step `s` (1..4), its tool popped in and its hint shown.
  void startView2At(int s) {
    view2 = start<KneeSurgeryCharView2>();
    ASSERT_NE(view2, nullptr);
    host.advance(1.0);
    if (s != 1) {
      view2->heartTool->stopAllActions();
      view2->heartTool->setScale(0);
      view2->step = s;
      view2->PlayFunc();
    }
    host.advance(2.1);
  }

  /// A new surgery at step `s`, its tool popped in and its hint shown.
  void startSurgeryAt(int s) {
    surgery = start<KneeSurgeryPlay>();
    ASSERT_NE(surgery, nullptr);
    host.advance(1.0);
    if (s != 1) {
      surgery->xrayTool->stopAllActions();
      surgery->xrayTool->setScale(0);
      if (s >= 4) surgery->alcoholPool->setScale(1);  // poured
      surgery->step = s;
      surgery->PlayFunc();
    }
    host.advance(2.1);
  }

  /// Finger down at `from`, `steps` moves to `to` (one a frame); the finger stays down.
  void press(eng::Vec2 from, eng::Vec2 to, int steps) {
    host.touchDown(from);
    if (steps > 0) host.drag(to, steps);
  }

  /// `times` moves back and forth around p, one a frame.
  void rubAt(eng::Vec2 p, int times) {
    for (int i = 0; i < times; ++i) host.touchMove(p + eng::Vec2{i % 2 == 0 ? -4.0f : 4.0f, 0});
  }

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
          w.find(".plist") != std::string::npos || w.find(".ttf") != std::string::npos)
        out.push_back(w);
    return out;
  }
};
