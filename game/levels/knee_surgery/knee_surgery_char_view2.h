// Level 7, second scene: four quick checks of the boy before the operation (heart, blood
// pressure, an injection, the oxygen mask), then a fade to the operating table.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The second view of the knee level. It leaves whichLevel as the first view set it.
class KneeSurgeryCharView2 : public StepLevel<KneeSurgeryCharView2> {
 public:
  /// The step after the four checks: the scene fades to the surgery.
  static constexpr int kDoneStep = 5;

  /// A new scene holding the view (an empty scene if the view cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The view's layer handed to the release pool; null if it cannot be built.
  static KneeSurgeryCharView2* create();

  eng::Sprite* character = nullptr;
  eng::Sprite* expression = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* toolTray = nullptr;
  /// Stethoscope; drawn 350 layer units below the finger while held.
  eng::Sprite* heartTool = nullptr;
  /// The cuff on the tray; hidden while the gauge is in hand.
  eng::Sprite* pressureTool = nullptr;
  /// The cuff with its dial, dragged in the pressure step; out of sight otherwise.
  eng::Sprite* pressureGauge = nullptr;
  /// The dial's needle, a child of pressureGauge (-140 degrees at rest).
  eng::Sprite* gaugeNeedle = nullptr;
  eng::Sprite* injectionTool = nullptr;
  /// Oxygen mask; drawn 400 layer units below the finger while held.
  eng::Sprite* oxygenTool = nullptr;

  const char* className() const override { return "KneeSurgeryCharView2"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<KneeSurgeryCharView2>;
  KneeSurgeryCharView2() = default;
  void buildPictures() override;

 private:
  static const StepRow<KneeSurgeryCharView2> kSteps[kDoneStep + 1];

  void handOver();
  bool mayPick(const eng::Sprite* tool) const;
  /// The gauge, which the finger holds in the pressure step.
  eng::Sprite* gauge() const;
  void holdBelowFinger(eng::Vec2 p);
  void gaugeForCuff(eng::Vec2 p);
  void listenToHeart(eng::Vec2 p);
  void measurePressure(eng::Vec2 p);
  void giveInjection(eng::Vec2 p);
  void putOnMask(eng::Vec2 p);
  void arrowOnHeart();
  void slideGaugeOntoArm();
  void slideInjectionOntoArm();
};
