// Level 3, the foot operation: thirteen treatment steps from cleaning the dirt off the foot to the
// band-aid over the stitched cut, with holders, a screw holder and six screws on the way.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The foot surgery level. Numbered members count from 1, as their names do ("dirt[1]"):
/// element 0 of each array stays null.
class FootSurgeryLevelPlay : public StepLevel<FootSurgeryLevelPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 14;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static FootSurgeryLevelPlay* create();

  /// The opened cut with the bone (hidden until step 7; re-textured when the bone is lifted).
  eng::Sprite* openBone = nullptr;
  /// The stitched cut; its tag is the stitches made + 1 (1 to 7). Hidden until step 12.
  eng::Sprite* stitchedCut = nullptr;
  /// The veins, the cut and the blood on it, all at (418, 614).
  eng::Sprite* veins = nullptr;
  eng::Sprite* cut = nullptr;
  /// Opacity 255 down to 0 is the progress of the blood remover.
  eng::Sprite* cutBlood = nullptr;
  /// The ointment from the tube, at scale 0 until it is squeezed out.
  eng::Sprite* ointment = nullptr;
  /// Dirt spots 1..3; opacity 255 down to 0 is the progress of the cloth.
  eng::Sprite* dirt[4] = {};
  /// The final band-aid over the cut, hidden until the level is complete.
  eng::Sprite* footBandAid = nullptr;
  eng::Sprite* toolTray = nullptr;
  /// The tools, at scale 0 on the tray (384, 130) until their step.
  eng::Sprite* clothTool = nullptr;
  eng::Sprite* bloodRemoverTool = nullptr;
  eng::Sprite* tubeTool = nullptr;
  eng::Sprite* injectionTool = nullptr;
  eng::Sprite* xrayTool = nullptr;
  /// Holders 1..2 of step 6, 80 left and right of the tray spot; tag 50 once placed.
  eng::Sprite* holders[3] = {};
  eng::Sprite* screwHolder = nullptr;
  /// Screws 1..6, standing 3 right of and 14 above their points; tag 50 once driven.
  eng::Sprite* screws[7] = {};
  eng::Sprite* screwDriver = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;

  /// Stitch points 1..6 along the cut (layer units).
  eng::Vec2 stitchPoints[7] = {};
  /// Where holders 1..2 settle in step 6, and where they stand once the cut is open.
  eng::Vec2 holderPlaces[3] = {};
  eng::Vec2 openHolderPlaces[3] = {};
  /// Where screws 1..6 end when driven in (layer units).
  eng::Vec2 screwPoints[7] = {};
  /// The holder (1 or 2) being dragged or sliding in step 6; 0 when none.
  int heldHolder = 0;

  /// Presents the current step (the completion on the last) and schedules its hint.
  /// Hides every hint, then shows the current step's.
  /// The class name the dumps show.
  const char* className() const override { return "FootSurgeryLevelPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<FootSurgeryLevelPlay>;
  FootSurgeryLevelPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<FootSurgeryLevelPlay> kSteps[kDoneStep + 1];

  void bringInHolders();
  void showScrews();
  void complete();

  /// The holder picked, if any.
  eng::Sprite* heldHolderTool() const;
  // Touch began, by step.
  void pickHolder(eng::Vec2 p);
  void openCut(eng::Vec2 p);
  void liftBone(eng::Vec2 p);
  void removeHardware(eng::Vec2 p);
  // Touch moved, one function per step.
  void cleanDirt(eng::Vec2 p);
  void removeBlood(eng::Vec2 p);
  void applyOintment(eng::Vec2 p);
  void giveInjection(eng::Vec2 p);
  void takeXray(eng::Vec2 p);
  void placeHolder(eng::Vec2 p);
  void placeScrewHolder(eng::Vec2 p);
  void driveScrews(eng::Vec2 p);
  void stitchCut(eng::Vec2 p);
  void putOnBandAid(eng::Vec2 p);

  // The hints, by kind.
  void arrowsOnDirt();
  void arrowsOnHolders();
  void arrowsOnScrews();
  void arrowOnNextStitch();
  void slideScrewHolderIntoPlace();
};
