// Level 4, the hairy injured leg: sixteen treatment steps from waxing through an operation on
// the bone to the plaster, with the tool of each step popping in on the tray.
#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/play/treatment_level.h"

/// The leg doctor level. Numbered members count from 1, as their names do ("waxStrips[2]"):
/// element 0 of each array stays unused.
class LegDoctorPlay : public StepLevel<LegDoctorPlay> {
 public:
  /// The step after the last treatment step: the level is complete.
  static constexpr int kDoneStep = 17;

  /// A new scene holding the level (an empty scene if the level cannot be built).
  static eng::Scene* createScene();
  /// The asset groups a change to this scene names.
  static eng::SceneGroups sceneGroups();
  /// The level layer handed to the release pool; null if it cannot be built.
  static LegDoctorPlay* create();

  /// Wax over the leg: opacity 0 -> 255 while spreading (step 1), back to 0 while wiping (3).
  eng::Sprite* waxLayer = nullptr;
  /// Hair on the leg: 50 opacity less per pulled strip, gone after the fourth.
  eng::Sprite* legHair = nullptr;
  /// Antiseptic: opacity 0 -> 255 is the progress of the cotton bud (step 4).
  eng::Sprite* purpleLiquid = nullptr;
  /// Marker line and incision, revealed from the top edge by percentage 0..100 (steps 7, 8).
  eng::ProgressTimer* penMark = nullptr;
  eng::ProgressTimer* cutMark = nullptr;
  /// The open wound (steps 10..14); its tag counts drill contacts, -1 up to 100.
  eng::Sprite* openWound = nullptr;
  /// Pimples 1..5 in the wound; opacity 255 -> 0 under the laser, 5 a move.
  eng::Sprite* pimples[6] = {};
  /// Screws 1..2; tag 50 once driven in.
  eng::Sprite* screws[3] = {};
  /// The stapled incision; its tag is the next staple point, 1..6, and 7 once closed.
  eng::Sprite* cutStitch = nullptr;
  /// Staple points 1..6 down the incision, in layer units.
  eng::Vec2 staplePoints[7] = {};
  eng::Sprite* plaster = nullptr;
  eng::Sprite* toolTray = nullptr;
  eng::Sprite* waxPot = nullptr;
  eng::Sprite* waxStick = nullptr;
  eng::Sprite* waxTapeTool = nullptr;
  eng::Sprite* clothTool = nullptr;
  eng::Sprite* budTool = nullptr;
  eng::Sprite* injectionTool = nullptr;
  eng::Sprite* xrayTool = nullptr;
  eng::Sprite* penTool = nullptr;
  eng::Sprite* cutTool = nullptr;
  eng::Sprite* laserTool = nullptr;
  eng::Sprite* skinHolder = nullptr;
  eng::Sprite* drillTool = nullptr;
  /// The steel rod: scale 0.5 on the tray, 1.0 while carried.
  eng::Sprite* steelPipe = nullptr;
  eng::Sprite* screwDriver = nullptr;
  eng::Sprite* stitchTool = nullptr;
  eng::Sprite* bandAidTool = nullptr;
  /// The wax strip under the finger in step 2; parked far off screen otherwise (x 5000).
  eng::Sprite* stripInHand = nullptr;
  /// Strips 1..4 laid on the leg; tag 100 once pulled off.
  eng::Sprite* waxStrips[5] = {};
  /// The bone picture inside the x-ray viewer (a child of xrayTool, z -1).
  eng::Sprite* xrayImage = nullptr;
  /// Burn sparks at the laser's tip while the laser is held.
  eng::ParticleSystem* laserParticle = nullptr;
  /// The strip laid and waiting for its pull: 0 none, 1..4.
  int selectedStrip = 0;
  /// Strips pulled so far, 0..4.
  int stripsPulled = 0;

  const char* className() const override { return "LegDoctorPlay"; }

 protected:
  friend class TreatmentLevel;
  friend class StepLevel<LegDoctorPlay>;
  LegDoctorPlay() = default;
  void buildPictures() override;
  void onTouchBegan(eng::Vec2 p) override;

 private:
  static const StepRow<LegDoctorPlay> kSteps[kDoneStep + 1];

  /// Half the node's content size: the middle of its picture, in its own space.
  static eng::Vec2 middleOf(const eng::Node* n);
  /// The tool moves off the right edge in 1 s, eased back-in, and stays there.
  void leaveRight(eng::Sprite* tool);
  /// A star burst at a design point after `delay` s.
  void celebrateAt(eng::Vec2 design, float delay);

  // Picking and the taps, by step.
  void showXrayImage(eng::Vec2 p);
  void laserOn(eng::Vec2 p);
  void laserOff();
  void drillOn(eng::Vec2 p);
  void rodToFullSize(eng::Vec2 p);
  void pickWaxStrip(eng::Vec2 p);
  void pullWaxStrip(eng::Vec2 p);
  void endOfPull();
  void closeWound(eng::Vec2 p);
  // Releasing.
  void dropWaxStrip();
  // Working the held tool, one function per step; the tool and the probe already follow the
  // finger.
  void layWaxStrip(eng::Vec2 p);
  void spreadWax();
  void wipeWaxOff();
  void dabAntiseptic();
  void giveInjection();
  void takeXray();
  void drawMark(eng::ProgressTimer* mark, const char* sound);
  void openSkin();
  void burnPimples(eng::Vec2 p);
  void drillBone();
  void putInSteelRod();
  void driveScrews();
  void stapleIncision();
  void putOnPlaster();
  void drawPenMark();
  void cutAlongMark();
  void handleWaxStrip(eng::Vec2 p);

  // The arrows and slides of the hints.
  void arrowsOnStrips();
  void arrowOnInjectionPoint();
  void slideXrayIntoPlace();
  void slidePenOntoMark();
  void slideCutterOntoMark();
  void slideHolderIntoPlace();
  void arrowsOnPimples();
  void arrowOnBone();
  void arrowsOnScrews();
  void arrowOnNextStaple();
  void slideBandAidOntoPlaster();

  // Presenting.
  void grow(eng::Sprite* tool, float after = 0, float scale = 1.0f);
  void shrink(eng::Sprite* tool);
  // What each step brings in or changes before its tool comes in.
  void bringInWaxPot();
  void swapForWaxTape();
  void swapForCloth();
  void openTheWound();
  void bringInRod();
  void showScrews();
  void closeTheIncision();
  void finishLevel();
};
