// A small level on the treatment framework for the framework's tests and screenshots: a rub
// step with the bar, a tool that settles on its target, a tap step and a tip-probe step.
#pragma once

#include "engine/scene/layer.h"
#include "game/play/treatment_level.h"

class TestLevel : public TreatmentLevel {
 public:
  static constexpr int kLevelNumber = 3;
  static constexpr int kDoneStep = 5;
  /// Moves the ice pack needs over the toe.
  static constexpr int kIceMoves = 20;
  /// The tweezers' working tip, from the finger (layer units).
  static constexpr eng::Vec2 kProbeOffset{45, 60};

  /// A scene holding a new test level (empty if creation fails).
  static eng::Scene* createScene();
  static TestLevel* create();

  eng::Sprite* rashes = nullptr;
  eng::Sprite* toe = nullptr;
  eng::Sprite* bandAids[2] = {};
  eng::Sprite* splinters[2] = {};
  eng::Sprite* cottonTool = nullptr;
  eng::Sprite* iceTool = nullptr;
  eng::Sprite* tweezersTool = nullptr;

  void PlayFunc() override;
  void HintFunc() override;
  const char* className() const override { return "TestLevel"; }

 protected:
  TestLevel() = default;
  void buildPictures() override;
  void onTouchBegan(eng::Vec2 p) override;
  void onTouchMoved(eng::Vec2 p) override;
  void onTouchEnded(eng::Vec2 p) override;
};
