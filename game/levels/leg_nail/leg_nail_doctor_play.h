// Level 2, the toe nail: twelve treatment steps from wiping the nail to the final band-aids,
// part of them in an x-ray view of the toe bones that opens over the leg.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The leg nail level. Numbered members count from 1, as their names do ("nailDirt[1]"):
/// element 0 of each array stays null.
class LegNailDoctorPlay : public StepLevel<LegNailDoctorPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 13;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static LegNailDoctorPlay* create();

  /// The character corner at (643, 675): frame, backdrop, character, blinking eyes, face.
  eng::Sprite* charFrame = nullptr;
  eng::Sprite* charBackground = nullptr;
  eng::Sprite* character = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* expression = nullptr;
  /// The wooden table and the foot, full screen at (384, 512).
  eng::Sprite* woodBackground = nullptr;
  eng::Sprite* leg = nullptr;
  /// Germs 1..2 on the toe; tag 100 once tapped away.
  eng::Sprite* germs[3] = {};
  /// The swelling; opacity 255 down to 0 is the progress of the ice step.
  eng::Sprite* swollenToe = nullptr;
  /// The nail bed of the big toe.
  eng::Sprite* toeNail = nullptr;
  /// Ingrown nail pieces 1..2; tag 100 once pulled.
  eng::Sprite* nails[3] = {};
  /// Dirt patches 1..5; opacity 255 down to 0 is the progress of the cloth step.
  eng::Sprite* nailDirt[6] = {};
  /// Blood (fades in while the swelling cools) and smear, wiped with the cotton.
  eng::Sprite* toeBlood = nullptr;
  eng::Sprite* toeCut = nullptr;
  /// Cuts 1..2; the tag counts the staples, 0 to 4.
  eng::Sprite* cutStitches[3] = {};
  /// The final band-aids 1..2, hidden until put on; tag 10 once put on.
  eng::Sprite* bandAids[3] = {};
  /// The tray and the tools of the main view, at scale 0 until their step (x 194, 394, 594).
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* clothTool = nullptr;
  eng::Sprite* iceTool = nullptr;
  eng::Sprite* cottonTool = nullptr;
  eng::Sprite* nailTool = nullptr;
  eng::Sprite* xrayTool = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;
  /// The bone view (z 10, scale 0 outside the bone steps); at the layer origin.
  eng::Layer* xrayLayer = nullptr;
  /// The bone view's backdrops, the broken bone (tapped out) and its tray.
  eng::Sprite* boneBackground = nullptr;
  eng::Sprite* boneBackground2 = nullptr;
  eng::Sprite* brokenBone = nullptr;
  eng::Sprite* xrayTray = nullptr;
  /// Bone pieces 1..3 on the x-ray tray; tag 100 once set.
  eng::Sprite* boneParts[4] = {};
  /// Where bone piece k goes, in the bone view's units (layout factors applied).
  eng::Vec2 boneTargets[4] = {};
  /// Screws 1..2 of the bone view; tag 50 once driven.
  eng::Sprite* screws[3] = {};
  /// The bone view's tool, at scale 0 on its tray spot until the screw step.
  eng::Sprite* screwDriver = nullptr;
  /// The bone piece being dragged: 0 none, 1..3.
  int selectedBone = 0;

  /// Presents the current step (the next button on the last) and schedules its hint.
  /// Hides every hint, then shows the current step's.
  /// The class name the dumps show.
  const char* className() const override { return "LegNailDoctorPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<LegNailDoctorPlay>;
  LegNailDoctorPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<LegNailDoctorPlay> kSteps[kDoneStep + 1];

  void chooseCharacter();
  void startBlink();
  /// A point of the level layer in the coordinates of `n`'s parent.
  eng::Vec2 inParentOf(const eng::Node* n, eng::Vec2 p) const;
  /// `n`'s bounding box in the level layer's coordinates.
  eng::Rect outline(const eng::Node* n) const;
  /// `n`'s position in the level layer's coordinates.

  // The presentations of PlayFunc that are more than growing or shrinking tools.
  void bringInTray();
  void takeAwayTray();
  void bleed();
  void raiseScrews();

  /// The pick, with the touch in the tool's own parent (the x-ray's tools are in its layer).
  void pickTool(eng::Vec2 p);
  /// The bone picked (null when none).
  eng::Sprite* boneInHand() const;
  // Touch began, by step.
  void tapGerms(eng::Vec2 p);
  void tapViewer(eng::Vec2 p);
  void tapBrokenBone(eng::Vec2 p);
  void pickBone(eng::Vec2 p);
  // Touch moved, one function per step.
  void wipeDirt(eng::Vec2 p);
  void coolSwelling(eng::Vec2 p);
  void wipeBlood(eng::Vec2 p);
  void pullNails(eng::Vec2 p);
  void scanToe(eng::Vec2 p);
  void setBone(eng::Vec2 p);
  void driveScrews(eng::Vec2 p);
  void stapleCuts(eng::Vec2 p);
  void putOnBandAids(eng::Vec2 p);

  // The hints, one function per kind of target.
  void arrowsOnDirt();
  void arrowsOnBlood();
  void arrowsOnGerms();
  void arrowsOnNails();
  void slideToViewingPoint();
  void arrowsOnBoneParts();
  void arrowOnBoneTarget();
  void arrowsOnScrews();
  void arrowsOnCuts();
  void arrowsOnBandAids();
};
