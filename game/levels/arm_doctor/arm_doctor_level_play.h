// Level 5, the broken arm: fourteen treatment steps from cutting the sleeve open to the bandage,
// with an incision, a drilled bone, a steel rod and a screwed plate on the way.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The arm doctor level. Numbered members count from 1, as their names do ("screws[1]"):
/// element 0 of each array stays null.
class ArmDoctorLevelPlay : public StepLevel<ArmDoctorLevelPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 15;
  /// Every hint comes as its tool starts to pop in.
  static constexpr float kHintAfterTool = 0;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static ArmDoctorLevelPlay* create();

  /// The second copy of layoutScale (same value); the progress timers use the first.
  float layoutScale2 = 1;

  /// The patient, all layers sharing one frame at (389, 626).
  eng::Sprite* body = nullptr;
  eng::Sprite* backHair = nullptr;
  eng::Sprite* face = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* frontHair = nullptr;
  eng::Sprite* expression = nullptr;
  /// The treatment board in front of the patient, full screen.
  eng::Sprite* board = nullptr;
  eng::Sprite* hand = nullptr;
  eng::Sprite* swelling = nullptr;
  /// The sleeve: the lower layer shows the girl's sleeve cut open; the upper one is hidden or
  /// re-textured when the sleeve is cut.
  eng::Sprite* sleeveLower = nullptr;
  eng::Sprite* sleeveUpper = nullptr;
  /// The disinfectant; opacity 0 up to 255 is the progress of the swab.
  eng::Sprite* stain = nullptr;
  /// The broken bone piece; its tag counts the drilling, 0 to 100.
  eng::Sprite* bonePiece = nullptr;
  /// The pen line and the incision, revealed from the left; the percentage is the progress.
  eng::ProgressTimer* penLine = nullptr;
  eng::ProgressTimer* incision = nullptr;
  /// Opacity 255 down to 0 is the progress of the cotton.
  eng::Sprite* bleedingCut = nullptr;
  eng::Sprite* boneBreak = nullptr;
  eng::Sprite* steelRod = nullptr;
  eng::Sprite* boneSet = nullptr;
  eng::Sprite* plate = nullptr;
  /// Screws 1..2 of the plate; tag 50 once in.
  eng::Sprite* screws[3] = {};
  /// The stitched wound; its tag is the stitches made + 1 (1 to 6). Hidden until step 13.
  eng::Sprite* stitchedWound = nullptr;
  eng::Sprite* bandage = nullptr;
  eng::Sprite* toolTray = nullptr;
  /// The thirteen tools, at scale 0 on the tray (384, 105) until their step.
  eng::Sprite* scissorsTool = nullptr;
  eng::Sprite* swabTool = nullptr;
  eng::Sprite* penTool = nullptr;
  eng::Sprite* cutterTool = nullptr;
  eng::Sprite* cottonTool = nullptr;
  /// Steps 6 (put on) and 12 (tapped away).
  eng::Sprite* holderTool = nullptr;
  eng::Sprite* pluckerTool = nullptr;
  eng::Sprite* drillTool = nullptr;
  eng::Sprite* rodTool = nullptr;
  eng::Sprite* plateTool = nullptr;
  eng::Sprite* screwDriverTool = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandageTool = nullptr;

  /// Stitch points 1..5 along the wound (layer units).
  eng::Vec2 stitchPoints[6] = {};

  /// Presents the current step (the completion on the last) and schedules its hint.
  /// Hides every hint, then shows the current step's.
  /// The class name the dumps show.
  const char* className() const override { return "ArmDoctorLevelPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<ArmDoctorLevelPlay>;
  ArmDoctorLevelPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<ArmDoctorLevelPlay> kSteps[kDoneStep + 1];

  void chooseCharacter();
  void startBlink();
  /// The preparations PlayFunc makes before a step's tool comes in.
  // What each step shows before its tool comes in.
  void showCutSleeve();
  void showBleedingCut();
  void showBoneBreak();
  void showBoneSet();
  void showScrews();
  void showStitchedWound();
  void complete();
  /// A move-by off the right edge in 1 s under back-in easing, at once (no delay before it).
  void flyOffEased(eng::Sprite* tool);

  // Touch began: picking, and the tap of step 12.
  void drillOn(eng::Vec2 p);
  void removeHolder(eng::Vec2 p);
  // Touch moved, one function per step.
  void cutSleeve(eng::Vec2 p);
  void disinfect(eng::Vec2 p);
  void markLine(eng::Vec2 p);
  void cutSkin(eng::Vec2 p);
  void wipeBlood(eng::Vec2 p);
  void fixHolder(eng::Vec2 p);
  void pluckBone(eng::Vec2 p);
  void drillBone(eng::Vec2 p);
  void insertRod(eng::Vec2 p);
  void placePlate(eng::Vec2 p);
  void driveScrews(eng::Vec2 p);
  void stitchWound(eng::Vec2 p);
  void putOnBandage(eng::Vec2 p);

  // The hints, by kind.
  void slideHolderIntoPlace();
  void arrowOnPenLine();
  void arrowOnIncision();
  void arrowOnDrillPoint();
  void arrowsOnScrews();
  void arrowOnNextStitch();
};
