// Level 7, last scene: the knee operation in fifteen steps, from the x-ray look to the plaster,
// ending with the level sparkle and no next button.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The knee surgery. `step` runs 1, 2, 4, 5, ... 16 (there is no step 3). Numbered members
/// count from 1, as their names do ("holders[2]"): element 0 of each array stays null.
class KneeSurgeryPlay : public StepLevel<KneeSurgeryPlay> {
 public:
  /// The step after the plaster: the operation is complete.
  static constexpr int kDoneStep = 16;

  /// A new scene holding the surgery (an empty scene if it cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The surgery's layer handed to the release pool; null if it cannot be built.
  static KneeSurgeryPlay* create();

  /// The inside of the knee, shown from step 8 to step 13.
  eng::Sprite* skinBack = nullptr;
  /// Bone ends; tag 100 once drilled.
  eng::Sprite* boneUpper = nullptr;
  eng::Sprite* boneLower = nullptr;
  eng::Sprite* boneMiddle = nullptr;
  eng::Sprite* muscle = nullptr;
  eng::Sprite* skinFront = nullptr;
  /// The pen line and the incision; percentage 0..100 is the progress of steps 5 and 6.
  eng::ProgressTimer* penMark = nullptr;
  eng::ProgressTimer* cutLine = nullptr;
  /// The closed knee from step 14; its tag (1..7) is the number of the next stitch.
  eng::Sprite* stitchedSkin = nullptr;
  /// Stitch points 1..6 in layer units.
  eng::Vec2 kneeStitchPoints[7] = {};
  eng::Sprite* plaster = nullptr;
  /// The poured alcohol; opacity 255 down to 0 is the progress of step 4.
  eng::Sprite* alcoholPool = nullptr;
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* xrayTool = nullptr;
  eng::Sprite* alcoholTool = nullptr;
  eng::Sprite* cottonBud = nullptr;
  eng::Sprite* penTool = nullptr;
  eng::Sprite* scalpelTool = nullptr;
  /// Retractors 1..2 of step 7; tag 50 once placed.
  eng::Sprite* holders[3] = {};
  eng::Sprite* holderTool = nullptr;
  /// The tray that slides in for the middle bone (step 9).
  eng::Sprite* boneTray = nullptr;
  eng::Sprite* kneeTweezers = nullptr;
  eng::Sprite* drillTool = nullptr;
  /// Implants 1 (upper) and 2 (lower): tag 100 once placed, 200 once injected.
  eng::Sprite* boneImplants[3] = {};
  eng::Sprite* injectionTool = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;
  /// The holder (step 7) or implant (step 11) in hand, 1 or 2; in step 9, 1 once the middle
  /// bone is in the tweezers. 0 when none.
  int selectedPart = 0;

  const char* className() const override { return "KneeSurgeryPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<KneeSurgeryPlay>;
  KneeSurgeryPlay() = default;
  void buildPictures() override;
  void onTouchEnded(eng::Vec2 p) override;

 private:
  static const StepRow<KneeSurgeryPlay> kSteps[kDoneStep + 1];

  /// The holder or the implant picked (null when none).
  eng::Sprite* selectedHolder() const;
  eng::Sprite* selectedImplant() const;
  /// The step is done: toolHeld cleared, a star burst at `at`, the hints hidden, the next step
  /// after d s.
  void finish(float d, eng::Node* at = nullptr);
  /// The x of the pen line, and its top end.
  eng::Vec2 topOfPenLine() const;
  // What each step brings in or takes away before its tool comes in.
  void bringInHolders();
  void openKnee();
  void bringInDrill();
  void bringInImplants();
  void takeAwayInjection();
  void showStitchedSkin();
  void complete();
  void shrinkDrill();

  void pickHolder(eng::Vec2 p);
  void pickImplant(eng::Vec2 p);
  void tapSkin(eng::Vec2 p);
  void closeKnee();

  void lookThroughXray();
  void pourAlcohol();
  void wipeAlcohol();
  void drawPenLine(eng::Vec2 p);
  void cutAlongLine(eng::Vec2 p);
  void placeHolder();
  void pushMuscleAside();
  void pullOutMiddleBone();
  void drillBoneEnds();
  void drillEnd(eng::Sprite* bone, bool upper);
  void placeImplant();
  void injectImplants();
  void stapleStitches(eng::Vec2 p);
  void putOnPlaster();

  // The arrows and slides of the hints.
  void slideXrayOntoKnee();
  void slideAlcoholOntoPool();
  void arrowOnPenLine();
  void arrowOnCutLine();
  void arrowsOnHolders();
  void slideRetractorOntoMuscle();
  void arrowForBonePiece();
  void arrowsOnDrillPoints();
  void arrowOnImplantPlace();
  void arrowsOnImplants();
  void pressOnToolSpot();
  void arrowsOnInjectionPoints();
  void arrowOnNextStitch();
  void slideBandAidOntoPlaster();
};
