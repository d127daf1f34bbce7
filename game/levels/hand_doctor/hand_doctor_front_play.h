// Level 6, second scene: the palm of the hand, entered from the back of the hand. Fourteen
// steps from rubbing a graze to setting the bone and the final band-aid; then the next button.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The front of the hand. Numbered members count from 1, as their names do ("screws[2]"):
/// element 0 of each array stays null.
class HandDoctorFrontPlay : public StepLevel<HandDoctorFrontPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 15;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static HandDoctorFrontPlay* create();

  eng::Sprite* character = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* expression = nullptr;
  eng::Sprite* handImage = nullptr;
  /// The graze; opacity 255 down to 0 is the progress of step 1.
  eng::Sprite* injury = nullptr;
  /// Brown skin patches 1..4; opacity 255 down to 0, 3 per burn.
  eng::Sprite* brownSkin[5] = {};
  /// Opacity 255 down to 0 is the progress of step 3.
  eng::Sprite* pimple = nullptr;
  /// Drawn (step 5) and cut (step 6) from the top down: percentage 0..100.
  eng::ProgressTimer* penMark = nullptr;
  eng::ProgressTimer* cutMark = nullptr;
  /// The bone of steps 8 and 9; its tag counts the drill moves (0..100).
  eng::Sprite* bonePart = nullptr;
  eng::Sprite* boneConnector = nullptr;
  /// Screws 1..2; tag 50 once driven.
  eng::Sprite* screws[3] = {};
  /// The stapled cut; its tag is the next staple point (1..6), 7 once closed.
  eng::Sprite* stitchCut = nullptr;
  /// stitchPoints[t]: staple t (1..6), top to bottom, in layer units.
  eng::Vec2 stitchPoints[7] = {};
  eng::Sprite* bandAid = nullptr;
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* bugTool = nullptr;
  eng::Sprite* laserTool = nullptr;
  eng::Sprite* sprayTool = nullptr;
  eng::Sprite* xrayTool = nullptr;
  eng::Sprite* penTool = nullptr;
  eng::Sprite* cutTool = nullptr;
  eng::Sprite* holderTool = nullptr;
  eng::Sprite* drillTool = nullptr;
  eng::Sprite* steelTool = nullptr;
  eng::Sprite* connectorTool = nullptr;
  eng::Sprite* screwDriver = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;
  eng::ParticleSystem* sprayParticle = nullptr;
  eng::ParticleSystem* laserParticle = nullptr;

  const char* className() const override { return "HandDoctorFrontPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<HandDoctorFrontPlay>;
  HandDoctorFrontPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<HandDoctorFrontPlay> kSteps[kDoneStep + 1];

  void chooseCharacter();
  void startBlink();
  /// Where the x-ray settles: 136 left of the bone.
  eng::Vec2 xrayPoint() const;
  /// The top edge of a mark, where its arrow points.
  static eng::Vec2 topOf(const eng::ProgressTimer* mark);

  // Picking, by step.
  void showBonePart();
  void showScrews();
  void showStitchCut();
  void complete();
  void laserOn(eng::Vec2 p);
  void drillOn(eng::Vec2 p);
  // The tap step.
  void tapConnector(eng::Vec2 p);
  // Working the held tool, one function per step.
  void rubInjury(eng::Vec2 p);
  void burnBrownSkin(eng::Vec2 p);
  void sprayPimple(eng::Vec2 p);
  void xrayBone(eng::Vec2 p);
  void drawPenMark(eng::Vec2 p);
  void cutAlongMark(eng::Vec2 p);
  void placeHolder(eng::Vec2 p);
  void drillBone(eng::Vec2 p);
  void setSteelPiece(eng::Vec2 p);
  void fitConnector(eng::Vec2 p);
  void driveScrews(eng::Vec2 p);
  void stapleCut(eng::Vec2 p);
  void putOnBandAid(eng::Vec2 p);

  // The arrows of the hints, one function per kind of target.
  void arrowsOnBrownSkin();
  void arrowsOnScrews();
  void arrowOnStaplePoint();
  void slideXrayOntoBone();
  void arrowOnPenMark();
  void arrowOnCutMark();
  void arrowOnDrillPoint();
  void pressOnBonePart();
};
