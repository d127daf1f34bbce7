// Level 6, first scene: the back of the hand. Six steps (splinters, pimples, spraying the
// wounds, tapping germs, stapling the cuts, band-aids), then a fade to the front of the hand.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The back of the hand. Numbered members count from 1, as their names do ("germs[3]"):
/// element 0 of each array stays null.
class HandDoctorBackPlay : public StepLevel<HandDoctorBackPlay> {
 public:
  /// The step after the last treatment step: the scene hands over to the front of the hand.
  static constexpr int kDoneStep = 7;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static HandDoctorBackPlay* create();

  eng::Sprite* character = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* expression = nullptr;
  eng::Sprite* handImage = nullptr;
  /// Wounds under the glass splinters 1..2; opacity 255 until sprayed, then fading to 0.
  eng::Sprite* glassWounds[3] = {};
  /// Glass splinters 1..2; tag 0 in place, 100 plucked (and hidden).
  eng::Sprite* glassPieces[3] = {};
  /// Pimples 1..3; opacity 255 down to 0, 3 per burn.
  eng::Sprite* pimples[4] = {};
  /// Germs 1..5; tag 0 present, 100 tapped.
  eng::Sprite* germs[6] = {};
  /// Cuts 1..3; the tag is 1 + the staples in it (4: closed) and picks the picture.
  eng::Sprite* cutStitches[4] = {};
  /// Band-aids over cuts 1..3 (hidden until placed); tag 0, 100 once covered.
  eng::Sprite* bandAids[4] = {};
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* pluckerTool = nullptr;
  eng::Sprite* laserTool = nullptr;
  eng::Sprite* sprayTool = nullptr;
  eng::Sprite* stitchTool = nullptr;
  /// Band-aid tools 1..3 of the last step; tag 0, 100 once placed.
  eng::Sprite* bandAidTools[4] = {};
  eng::ParticleSystem* sprayParticle = nullptr;
  eng::ParticleSystem* laserParticle = nullptr;
  /// Step 1: the splinter (1..2) being carried away; step 6: the band-aid tool (1..3) in hand.
  /// 0 when none.
  int heldIndex = 0;

  const char* className() const override { return "HandDoctorBackPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<HandDoctorBackPlay>;
  HandDoctorBackPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<HandDoctorBackPlay> kSteps[kDoneStep + 1];

  void chooseCharacter();
  void startBlink();
  /// The band-aid tool in hand, if any.
  eng::Sprite* bandAidInHand() const;

  // Picking, by step.
  void laserOn(eng::Vec2 p);
  void bringInBandAids();
  void handOver();
  void pickBandAid(eng::Vec2 p);
  // The tap step.
  void tapGerms(eng::Vec2 p);
  // Working the held tool, one function per step.
  void pluckSplinters(eng::Vec2 p);
  void burnPimples(eng::Vec2 p);
  void sprayWounds(eng::Vec2 p);
  void stapleCuts(eng::Vec2 p);
  void coverCuts(eng::Vec2 p);

  // The arrows of the hints, one function per kind of target.
  void arrowsOnSplinters();
  void arrowsOnPimples();
  void arrowsOnWounds();
  void arrowsOnGerms();
  void arrowsOnCuts();
  void arrowsOnBandAids();
  void arrowsOnBandAidTools();
};
