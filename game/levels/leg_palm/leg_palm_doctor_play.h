// Level 1, the sole of the foot on the table: twelve treatment steps from pulling splinters to
// the final band-aids, with the tool of each step popping in on the tray.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The leg palm level. Numbered members count from 1, as their names do ("splinters[1]"):
/// element 0 of each array stays null.
class LegPalmDoctorPlay : public StepLevel<LegPalmDoctorPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 13;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static LegPalmDoctorPlay* create();

  eng::Sprite* character = nullptr;
  eng::Sprite* eyesClosed = nullptr;
  eng::Sprite* expression = nullptr;
  eng::Sprite* woodBackground = nullptr;
  eng::Sprite* leg = nullptr;
  /// Swollen toes 1..3; opacity 255 down to 0 is the progress of the ice step.
  eng::Sprite* swollenFingers[4] = {};
  /// Pimples 1..2; opacity is the progress of the laser step.
  eng::Sprite* pimples[3] = {};
  eng::Sprite* rashes = nullptr;
  eng::Sprite* creamPatch = nullptr;
  eng::Sprite* dots = nullptr;
  /// Cuts 1..2; the tag is the next stitch to place (1..3), 4 once closed.
  eng::Sprite* cuts[3] = {};
  /// stitches[n][t]: stitch t (1..3) of cut n (1..2), hidden until stapled.
  eng::Sprite* stitches[3][4] = {};
  /// stitchPoints[n][t]: where stitch t of cut n sits, in layer units.
  eng::Vec2 stitchPoints[3][4] = {};
  eng::Sprite* bloodSpots[3] = {};
  /// Band-aids over the blood spots: tag 100 once put on, 10 once torn off.
  eng::Sprite* bloodBandAids[3] = {};
  /// Splinters 1..4 (odd glass, even wood); tag 100 once pulled out.
  eng::Sprite* splinters[5] = {};
  /// The final band-aids 1..2; tag 10 once put on.
  eng::Sprite* bandAids[3] = {};
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* tweezersTool = nullptr;
  eng::Sprite* creamTool = nullptr;
  eng::Sprite* cottonTool = nullptr;
  eng::Sprite* sprayTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;
  eng::Sprite* laserTool = nullptr;
  eng::Sprite* iceTool = nullptr;
  eng::Sprite* magnifierTool = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandageTool = nullptr;
  eng::ParticleSystem* sprayParticle = nullptr;
  eng::ParticleSystem* laserParticle = nullptr;
  /// The magnified view (z 20, scale 0 until the magnifier step).
  eng::Layer* germLayer = nullptr;
  eng::Sprite* germBackground = nullptr;
  /// Germs 1..5 of the magnified view; tag 100 once squashed.
  eng::Sprite* germs[6] = {};
  /// The splinter (1..4) the tweezers are carrying away; 0 when none.
  int pieceInTransit = 0;

  const char* className() const override { return "LegPalmDoctorPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<LegPalmDoctorPlay>;
  LegPalmDoctorPlay() = default;
  void buildPictures() override;

 private:
  static const StepRow<LegPalmDoctorPlay> kSteps[kDoneStep + 1];

  void chooseCharacter();
  void startBlink();

  // Picking.
  bool mayPick(const eng::Sprite* tool) const;
  void laserOn(eng::Vec2 p);
  // The tap steps.
  void tearOffBandAids(eng::Vec2 p);
  void squashGerms(eng::Vec2 p);
  // Working the held tool, one function per step.
  void pullSplinters(eng::Vec2 p);
  void applyCream(eng::Vec2 p);
  void wipeRash(eng::Vec2 p);
  void sprayDots(eng::Vec2 p);
  void coverBloodSpots(eng::Vec2 p);
  void burnPimples(eng::Vec2 p);
  void coolSwollenToes(eng::Vec2 p);
  void searchForGerms(eng::Vec2 p);
  void stapleCuts(eng::Vec2 p);
  void putOnBandAids(eng::Vec2 p);

  // The arrows of the hints, one function per kind of target.
  void arrowsOnSplinters();
  void arrowsOnBloodSpots();
  void arrowsOnBloodBandAids();
  void arrowsOnPimples();
  void arrowsOnSwollenToes();
  void arrowsOnGerms();
  void arrowsOnStitches();
  void arrowsOnBandAids();
};
