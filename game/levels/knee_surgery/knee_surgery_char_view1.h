// Level 7, first scene: the boy with the hurt knee. Two leaves tapped away, dirt wiped, the
// wounds sprayed and cleaned, then 9-1-1 dialled on a phone; the call fades to the next view.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The first view of the knee level. The tools sit on four buttons down the left edge instead of
/// a tray. Numbered members count from 1, as their names do ("dirtSpots[3]"): element 0 of each
/// array stays null.
class KneeSurgeryCharView1 : public StepLevel<KneeSurgeryCharView1> {
 public:
  /// The step after the call: the scene fades to the second view.
  static constexpr int kDoneStep = 7;

  /// A new scene holding the view (an empty scene if the view cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The view's layer handed to the release pool; null if it cannot be built.
  static KneeSurgeryCharView1* create();

  eng::Sprite* character = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* injuryMark = nullptr;
  /// Buttons 1..4 down the left edge (scale 0.8); their boxes are where the tools are picked.
  eng::Sprite* toolButtons[5] = {};
  /// Icons 1..4 on the buttons: cloth, spray, alcohol, phone.
  eng::Sprite* toolIcons[5] = {};
  /// Leaves 1..2 of the tap step; tag 10 once tapped away.
  eng::Sprite* leaves[3] = {};
  /// Dirt spots 1..8; opacity 255 down to 0, 3 per wipe.
  eng::Sprite* dirtSpots[9] = {};
  /// Wounds 1..3: tag 100 once sprayed, then opacity 255 down to 0 under the alcohol.
  eng::Sprite* wounds[4] = {};
  /// The tools in hand, parked off screen while not held.
  eng::Sprite* clothTool = nullptr;
  eng::Sprite* alcoholTool = nullptr;
  eng::Sprite* sprayTool = nullptr;
  eng::ParticleSystem* sprayParticle = nullptr;
  /// The phone (z 10, scale 0 until the phone button is tapped).
  eng::Layer* phonePopup = nullptr;
  eng::Sprite* popupBackdrop = nullptr;
  eng::Sprite* phoneKeypad = nullptr;
  /// The digits dialled so far ("", "9", "91", "911").
  eng::Label* dialLabel = nullptr;
  /// Touch areas 1..4 of the keys in layer units: 9, 1, 1 again, call.
  eng::Rect keyRects[5] = {};
  /// The key (1..4) to press next.
  int keyIndex = 1;

  const char* className() const override { return "KneeSurgeryCharView1"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<KneeSurgeryCharView1>;
  KneeSurgeryCharView1() = default;
  void buildPictures() override;
  void onTouchEnded(eng::Vec2 p) override;

 private:
  static const StepRow<KneeSurgeryCharView1> kSteps[kDoneStep + 1];

  void handOver();
  void buildToolButtons();
  void buildPhone();
  void startBlink();
  /// The tool in hand of drag step s (2..4), else null.
  /// The icon pulses for ever between 0.64 and its resting 0.8.
  void pulse(eng::Sprite* icon);
  /// The icon comes back at 0.8 after `wait` s, its pulse stopped.
  void restoreIcon(eng::Sprite* icon, float wait);
  /// The tool goes back to toolHome in 0.5 s after `wait` s, then off screen.
  void park(eng::Sprite* tool, float wait);
  /// Shared end of the three drag steps: the tool is parked and the icon comes back.
  void finishDragStep(int button, float parkWait, float iconWait);

  void blowAwayLeaves(eng::Vec2 p);
  void pickTool(eng::Vec2 p);
  void openPhone(eng::Vec2 p);
  void pressKey(eng::Vec2 p);
  void wipeDirt(eng::Vec2 p);
  void sprayWounds(eng::Vec2 p);
  void cleanWounds(eng::Vec2 p);

  // The hints.
  void arrowsOnLeaves();
  void pulseIcon();
  void arrowsOnDirt();
  void arrowsOnWounds();
  void arrowsOnDirtyWounds();
  void pressOnNextKey();
};
