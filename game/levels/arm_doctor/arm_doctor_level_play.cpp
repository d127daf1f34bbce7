/*
 * Plays a level in which an injured arm is treated in fourteen steps, from cutting the sleeve to
 * putting on the bandage. kSteps ties a step to its tool, its hints, the function that prepares
 * its pictures and the one that handles its drags. A drag function moves the tool with the finger,
 * tests it against a target and, once the work is done, clears toolHeld and calls completeStep.
 * Progress is kept in the nodes themselves, as opacity, percentage or tag, so later steps depend
 * on the state that earlier ones leave behind.
 */
#include "game/levels/arm_doctor/arm_doctor_level_play.h"

#include <initializer_list>
#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = ArmDoctorLevelPlay;

constexpr int kLevelNumber = 5;
constexpr eng::Vec2 kAdPoint{83, 787};

constexpr int kScrewIn = 50;     // screw tag once in
constexpr int kDrilled = 100;    // bone piece tag once drilled through
// One more than the number of stitches, as the tag names the next stitch due: 1 at the start, 6
// after the fifth.
constexpr int kAllStitched = 6;  // stitched wound tag once the five stitches are in
constexpr float kFull = 100;     // a progress timer's full percentage

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kSwabTip{45, 75};
constexpr eng::Vec2 kPenTip{-76, -59};
constexpr eng::Vec2 kBladeTip{-160, 30};
constexpr eng::Vec2 kDrillBit{-90, 45};
constexpr eng::Vec2 kScrewdriverTip{-105, -166};
constexpr eng::Vec2 kStitchPoint{-86, -70};

// Layer units: where the drill has to reach, and the arrow over it.
const eng::Rect kDrillSpot{452, 287, 60, 60};
// The middle of the top edge of kDrillSpot: 452 + 60 / 2 = 482 and 287 + 60 = 347. If the spot
// moves, this has to move with it.
constexpr eng::Vec2 kDrillArrow{482, 347};
// Far away, where finished tools are parked (layer units).
constexpr eng::Vec2 kScissorsParked{5000, 5000};
constexpr eng::Vec2 kToolParked{100000, 100000};

// Design points.
constexpr eng::Vec2 kCutStart{357, 320};
constexpr eng::Vec2 kCutEnd{598, 364};
constexpr eng::Vec2 kSleeveBurst{493, 315};
constexpr eng::Vec2 kHolderPoint{577, 338};
// Entry 0 is a filler, so that an index equals the tag of stitchedWound while that stitch is due.
constexpr eng::Vec2 kStitchDesign[6] = {
    {}, {438, 302}, {466, 306}, {488, 312}, {515, 315}, {540, 322},
};

// A tool that flies off leaves across the right edge.
constexpr eng::Vec2 kOffRight{768, 0};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> ArmDoctorLevelPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::scissorsTool,
     .hint = false,
     .slideTo = &Level::stain,
     .drag = &Level::cutSleeve},
    {.tool = &Level::swabTool,
     .bar = true,
     .pressOn = &Level::swabTool,
     .arrowOn = &Level::stain,
     .drag = &Level::disinfect,
     .prepare = &Level::showCutSleeve},
    {.tool = &Level::penTool,
     .pressOn = &Level::penTool,
     .arrows = &Level::arrowOnPenLine,
     .drag = &Level::markLine},
    {.tool = &Level::cutterTool,
     .inUse = "ArmDoctor_CutTool_use.png",
     .atRest = "ArmDoctor_CutTool_Panal.png",
     .pressOn = &Level::cutterTool,
     .arrows = &Level::arrowOnIncision,
     .drag = &Level::cutSkin},
    {.tool = &Level::cottonTool,
     .inUse = "Cotton_Use.png",
     .atRest = "Cotton_Panal.png",
     .bar = true,
     .pressOn = &Level::cottonTool,
     .arrowOn = &Level::bleedingCut,
     .drag = &Level::wipeBlood,
     .prepare = &Level::showBleedingCut},
    {.tool = &Level::holderTool,
     .inUse = "ArmDoctor_ArmHolder_Use_1.png",
     .atRest = "ArmDoctor_ArmHolder_Panal.png",
     .hint = false,
     .idleArrows = &Level::slideHolderIntoPlace,
     .drag = &Level::fixHolder},
    {.tool = &Level::pluckerTool,
     .inUse = "ArmDoctor_BonePlucker_1.png",
     .atRest = "ArmDoctor_BonePlucker_panel.png",
     .pressOn = &Level::pluckerTool,
     .arrowOn = &Level::boneBreak,
     .drag = &Level::pluckBone,
     .prepare = &Level::showBoneBreak},
    {.tool = &Level::drillTool,
     .inUse = "ArmDoctor_drill_1.png",
     .atRest = "ArmDoctor_drill_panel.png",
     .bar = true,
     .pressOn = &Level::drillTool,
     .arrows = &Level::arrowOnDrillPoint,
     .drag = &Level::drillBone,
     .onPick = &Level::drillOn,
     .stopOnRelease = true},  // the spin
    {.tool = &Level::rodTool,
     .hint = false,
     .slideTo = &Level::steelRod,
     .drag = &Level::insertRod},
    {.tool = &Level::plateTool,
     .hint = false,
     .slideTo = &Level::plate,
     .drag = &Level::placePlate,
     .prepare = &Level::showBoneSet},
    {.tool = &Level::screwDriverTool,
     .inUse = "FootSurgery__screwDriver_Use.png",
     .atRest = "ArmDoctor_ScrewTool_Panal.png",
     .pressOn = &Level::screwDriverTool,
     .arrows = &Level::arrowsOnScrews,
     .drag = &Level::driveScrews,
     .prepare = &Level::showScrews},
    {.tool = &Level::holderTool,  // tapped, never picked
     .hint = false,
     .pressOn = &Level::holderTool,
     .tap = &Level::removeHolder,
     .present = false},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowOnNextStitch,
     .drag = &Level::stitchWound,
     .stopOnRelease = true,  // a stitch
     .prepare = &Level::showStitchedWound},
    {.tool = &Level::bandageTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .hint = false,
     .slideTo = &Level::bandage,
     .drag = &Level::putOnBandage},
    {.prepare = &Level::complete},  // done
};

eng::Scene* ArmDoctorLevelPlay::createScene() {
  return sceneOf<ArmDoctorLevelPlay>();
}

eng::SceneGroups ArmDoctorLevelPlay::sceneGroups() {
  return levelGroups(kLevelNumber);
}

ArmDoctorLevelPlay* ArmDoctorLevelPlay::create() {
  // This level starts the banner refresh only once its overlay layers are in.
  return made<ArmDoctorLevelPlay>({.levelNumber = kLevelNumber,
                                   .adPoint = kAdPoint,
                                   .bannerAfterOverlays = true,
                                   .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void ArmDoctorLevelPlay::buildPictures() {
  layoutScale2 = layoutScale;
  constexpr float kAxes = -1;  // the layout factors on both axes
  const Row patient[] = {
      {&background, "background", "ArmDoctorLevelPlay_bg.png", {384, 512}},
      {&body, "body", "ArmDoctor_Boy_Body.png", {389, 626}},
      {&backHair, "backHair", "ArmDoctor_BoyHair.png", {389, 626}},
      {&face, "face", "ArmDoctor_Face.png", {389, 626}},
      {&eyesClosed, "eyesClosed", "ArmDoctor_eyeclose.png", {389, 626}},
      {&frontHair, "frontHair", "ArmDoctor_BoyHair.png", {389, 626}},
      {&expression, "expression", "ArmDoctor_Exp_normal.png", {389, 626}},
      {&board, "board", "ArmDoctor_panel.png", {384, 512}},
      {&hand, "hand", "ArmDoctor_Boy_Hand.png", {389, 626}},
      {&swelling, "swelling", "ArmDoctor_Boy_swelling.png", {389, 626}},
      {&sleeveLower, "sleeveLower", "ArmDoctor_Boy_sleeve1.png", {389, 626}},
      {&sleeveUpper, "sleeveUpper", "ArmDoctor_Boy_sleeve1.png", {389, 626}},
      {&stain, "stain", "ArmDoctor_bud_Purpleliquid.png", {485, 311}},
      {&bonePiece, "bonePiece", "ArmDoctor_Bone_1.png", {474, 309}, kAxes, false, 0},
  };
  addRows(patient);
  // Transparent rather than hidden: cutSleeve already uses the stain as its target, and disinfect
  // later raises this opacity from 0.
  stain->setOpacity(0);

  // Both lines are progress timers uncovered from the left; markLine and cutSkin raise their
  // percentage as the tool passes.
  penLine = addProgressRow("penLine", "ArmDoctor_PenMark.png", {482, 314}, Reveal::FromLeft);
  incision = addProgressRow("incision", "ArmDoctor_Stitch_Cut_1.png", {482, 314}, Reveal::FromLeft);

  // The hidden pictures wait in their final places, and some lend their position as a drop target
  // before they are shown. stitchedWound starts with tag 1, the first stitch due.
  const Row wound[] = {
      {&bleedingCut, "bleedingCut", "ArmDoctor_CutMarkBlood.png", {482, 314}, kAxes, false},
      {&boneBreak, "boneBreak", "ArmDoctor_Bone_Cut.png", {466, 323}, kAxes, false},
      {&steelRod, "steelRod", "ArmDoctor_steel.png", {474, 309}, kAxes, false},
      {&boneSet, "boneSet", "ArmDoctor_Bone_Up.png", {474, 309}, kAxes, false},
      {&plate, "plate", "ArmDoctor_plate.png", {479, 313}, kAxes, false},
      {&screws[1], "screws[1]", "ArmDoctor_Screw_1.png", {479, 313}},
      {&screws[2], "screws[2]", "ArmDoctor_Screw_1.png", {479, 313}},
      {&stitchedWound, "stitchedWound", "ArmDoctor_Stitch_Cut_1.png", {482, 314}, kAxes, false, 1},
      {&bandage, "bandage", "ArmDoctor_bandage_4.png", {473, 318}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 30}},
  };
  addRows(wound);
  // The rows put both screws at one spot; these lines move them apart, 28 units to either side of
  // the plate's x of 479.
  screws[1]->setPosition(at(507, 317));
  screws[2]->setPosition(at(451, 307));
  for (int k = 1; k <= 2; ++k) screws[k]->setOpacity(0);
  chooseCharacter();

  const Row tools[] = {
      {&scissorsTool, "scissorsTool", "ArmDoctor_sizzors_1.png", {384, 105}},
      {&swabTool, "swabTool", "ArmDoctor_budLiquid.png", {384, 105}},
      {&penTool, "penTool", "ArmDoctor_Pen.png", {384, 105}},
      {&cutterTool, "cutterTool", "ArmDoctor_CutTool_Panal.png", {384, 105}},
      {&cottonTool, "cottonTool", "Cotton_Panal.png", {384, 105}},
      {&holderTool, "holderTool", "ArmDoctor_ArmHolder_Panal.png", {384, 105}},
      {&pluckerTool, "pluckerTool", "ArmDoctor_BonePlucker_panel.png", {384, 105}},
      {&drillTool, "drillTool", "ArmDoctor_drill_panel.png", {384, 105}},
      {&rodTool, "rodTool", "ArmDoctor_steel_panel.png", {384, 105}},
      {&plateTool, "plateTool", "ArmDoctor_plate_panel.png", {384, 105}},
      {&screwDriverTool, "screwDriverTool", "ArmDoctor_ScrewTool_Panal.png", {384, 105}},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 105}},
      {&bandageTool, "bandageTool", "ArmDoctor_Bandage_Panal.png", {384, 105}},
  };
  for (const Row& row : tools) addRow(row)->setScale(0);  // waits on the tray for its step
  addTipProbe({384, 500});

  for (int k = 1; k <= 5; ++k) stitchPoints[k] = at(kStitchDesign[k].x, kStitchDesign[k].y);
  startBlink();
}

// The boy uses one sleeve node and hides the lower one; the girl uses both. showCutSleeve relies
// on this split: for her it just hides the upper node, which leaves the lower one in view.
void ArmDoctorLevelPlay::chooseCharacter() {
  if (whichCharSelected == 1) {
    sleeveUpper->setTexture("ArmDoctor_Boy_sleeve1.png");
    sleeveLower->setVisible(false);
    return;
  }
  sleeveUpper->setTexture("ArmDoctor_Girl_sleeve1.png");
  sleeveLower->setTexture("ArmDoctor_Girl_sleeve2.png");
  backHair->setTexture("ArmDoctor_GirlHair_2.png");
  frontHair->setTexture("ArmDoctor_GirlHair_1.png");
  body->setTexture("ArmDoctor_Girl_Body.png");
}

void ArmDoctorLevelPlay::startBlink() {
  // The closed-eye picture is hidden for 5 s and shown for 0.5 s, so a blink comes round every 5.5
  // s.
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void ArmDoctorLevelPlay::showCutSleeve() {
  if (whichCharSelected == 1) {
    sleeveUpper->setTexture("ArmDoctor_Boy_sleeve2.png");
  } else {
    sleeveUpper->setVisible(false);
  }
}

void ArmDoctorLevelPlay::showBleedingCut() {
  // A progress timer at 0 percent draws nothing, so this clears the pen line without hiding its
  // node. cutSkin has already made the cut visible by now.
  penLine->setPercentage(0);
  bleedingCut->setVisible(true);
}

void ArmDoctorLevelPlay::showBoneBreak() {
  // The bone pictures take the place of the two lines. bleedingCut needs no hiding, since
  // wipeBlood has brought its opacity to 0.
  bonePiece->setVisible(true);
  boneBreak->setVisible(true);
  penLine->setVisible(false);
  incision->setVisible(false);
}

void ArmDoctorLevelPlay::showBoneSet() {
  boneSet->setVisible(true);
}

void ArmDoctorLevelPlay::showScrews() {
  for (int k = 1; k <= 2; ++k) screws[k]->runAction(fadeTo(0.5f, 255));
}

void ArmDoctorLevelPlay::showStitchedWound() {
  for (eng::Node* n : std::initializer_list<eng::Node*>{bonePiece, boneBreak, boneSet, swelling,
                                                        screws[1], screws[2], steelRod, plate})
    n->setVisible(false);
  stitchedWound->setVisible(true);
}

// Runs as the preparation of the last row, which has no tool. putOnBandage leaves its tool lying
// in place, and here the bandage picture takes over from it.
void ArmDoctorLevelPlay::complete() {
  bandageTool->setVisible(false);
  bandage->setVisible(true);
  celebrate(background, 1.0f, true);
  showNextButton();
}

void ArmDoctorLevelPlay::slideHolderIntoPlace() {
  // The same point that fixHolder tests, so the hint shows the true drop target.
  slideOnto(holderTool, at(kHolderPoint.x, kHolderPoint.y));
}

void ArmDoctorLevelPlay::arrowOnPenLine() {
  hints->ShowArrowHint(0, penLine->getPosition());
}

void ArmDoctorLevelPlay::arrowOnIncision() {
  hints->ShowArrowHint(0, incision->getPosition());
}

void ArmDoctorLevelPlay::arrowOnDrillPoint() {
  hints->ShowArrowHint(0, kDrillArrow);
}

void ArmDoctorLevelPlay::arrowsOnScrews() {
  // A screw already in gets no arrow. The arrow's number is the screw's index, which driveScrews
  // uses to hide the same one.
  for (int k = 1; k <= 2; ++k)
    if (screws[k]->getTag() != kScrewIn) hints->ShowMultiArrowHint(k, screws[k]->getPosition());
}

void ArmDoctorLevelPlay::arrowOnNextStitch() {
  // With tag 3 the arrow goes to stitchPoints[3], built from (488, 312). At 6 the stitches are in
  // and no arrow is shown.
  int t = stitchedWound->getTag();
  if (t >= 1 && t <= 5) hints->ShowArrowHint(0, stitchPoints[t]);
}

// ---------------------------------------------------------------------------------------------
// Touches

void ArmDoctorLevelPlay::drillOn(eng::Vec2) {
  // The spin starts when the drill is picked up; drillBone stops it once the hole is done.
  spinDrill(drillTool);
}

void ArmDoctorLevelPlay::removeHolder(eng::Vec2 p) {
  // The tap must land on the holder. One made during the fade is dropped because the holder is not
  // idle, which keeps the step from being completed twice.
  if (!contains(holderTool, p) || !idle(holderTool)) return;
  holderTool->runAction(fadeTo(0.5f, 0));
  gamePanel->PlaySound("tools_picked.mp3");
  celebrate(bonePiece, 0.5f);
  hints->HideAllHints();
  completeStep(0.5f);
}

void ArmDoctorLevelPlay::flyOffEased(eng::Sprite* tool) {
  // The ease draws the tool back a little before it shoots off, and the move of 768 is the full
  // design width.
  tool->runAction(easeBackIn(moveBy(1.0f, kOffRight)));
}

void ArmDoctorLevelPlay::cutSleeve(eng::Vec2 p) {
  scissorsTool->setPosition(p);
  if (!touches(scissorsTool, stain)) return;
  // Cleared before the sequence starts: another drag would set the position against moveTo and run
  // this ending again.
  toolHeld = false;
  // The 2.7 given to completeStep is the time until the cut ends: 0.5 to move, 0.2 to turn and 2.0
  // to cut. The blades run 6 times through 3 frames of 0.11 s, 1.98 s in all, to match the 2.0 s
  // move. The fade and the parking come after that.
  scissorsTool->runAction(sequence({
      moveTo(0.5f, at(kCutStart.x, kCutStart.y)),
      rotateTo(0.2f, -15),
      call([this] { gamePanel->PlaySound("DT_cutter.mp3", true); }),
      spawn({animate(
                 {"ArmDoctor_sizzors_2.png", "ArmDoctor_sizzors_3.png", "ArmDoctor_sizzors_1.png"},
                 0.11f, 6),
             moveTo(2.0f, at(kCutEnd.x, kCutEnd.y))}),
      call([this] { gamePanel->stopSound(); }),
      fadeTo(0.5f, 0),
      place(kScissorsParked),
  }));
  effects->showParticle(at(kSleeveBurst.x, kSleeveBurst.y), false, 2.5f);
  completeStep(2.7f);
}

void ArmDoctorLevelPlay::disinfect(eng::Vec2 p) {
  swabTool->setPosition(p);
  placeProbe(p, kSwabTip);
  // The stain's opacity is the counter. A drag with the tip on the stain adds 1, so 255 such drags
  // fill it, and the next drag ends the step wherever it is.
  int o = stain->getOpacity();
  if (o < 255) {
    if (!touches(tipProbe, stain)) return;
    stain->setOpacity(o + 1);
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
    // percentDone is given what is left: from opacity 99 the new value is 100, and 155 of 255
    // remain.
    gamePanel->setprogressbar(percentDone(255 - (o + 1), 255));
    return;
  }
  toolHeld = false;
  hints->HideAllHints();
  effects->showParticle(at(kSleeveBurst.x, kSleeveBurst.y), false, 0);
  swabTool->setTexture("ArmDoctor_bud.png");
  flyOffEased(swabTool);
  putBarAway();
  celebrate(stain, 0.5f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::markLine(eng::Vec2 p) {
  penTool->setPosition(p);
  placeProbe(p, kPenTip);
  // The percentage is both counter and picture: 100 drags on the line draw it from left to right.
  // Steps of 1 are exact in a float at this size, so the count meets kFull exactly.
  float done = penLine->getPercentage();
  if (done < kFull) {
    if (!touches(tipProbe, penLine)) return;
    penLine->setPercentage(done + 1);
    gamePanel->PlaySound("penMark.mp3", 1.0f);
    return;
  }
  toolHeld = false;
  flyOffEased(penTool);
  celebrate(penLine, 0.5f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::cutSkin(eng::Vec2 p) {
  cutterTool->setPosition(p);
  placeProbe(p, kBladeTip);
  float done = incision->getPercentage();
  // As with the pen line, the drag after the hundredth hit ends the step, even off the incision.
  if (done < kFull) {
    if (!touches(tipProbe, incision)) return;
    incision->setPercentage(done + 1);
    gamePanel->PlaySound("wound_cut.mp3", 1.0f);
    return;
  }
  toolHeld = false;
  flyOffEased(cutterTool);
  // Opacity goes to 0 before the picture is shown, or it would flash up in full before fading in.
  // The fade lasts as long as the 1.0 passed to completeStep, so wipeBlood has a full cut to count
  // down from.
  bleedingCut->setOpacity(0);
  bleedingCut->setVisible(true);
  bleedingCut->runAction(fadeTo(1.0f, 255));
  celebrate(incision, 0.5f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::wipeBlood(eng::Vec2 p) {
  cottonTool->setPosition(p);
  // Counts the other way from disinfect: the cut's opacity falls by 1 per touching drag and the
  // stain is set to the same value, so both vanish together. The whole cotton is tested here, not
  // the tip probe.
  int o = bleedingCut->getOpacity();
  if (o > 0) {
    if (!touches(cottonTool, bleedingCut)) return;
    bleedingCut->setOpacity(o - 1);
    stain->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
    return;
  }
  toolHeld = false;
  stain->setOpacity(0);
  cottonTool->setTexture("Cotton_UseBlood.png");
  flyOffEased(cottonTool);
  putBarAway();
  celebrate(bleedingCut, 0.5f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::fixHolder(eng::Vec2 p) {
  holderTool->setPosition(p);
  eng::Vec2 place = at(kHolderPoint.x, kHolderPoint.y);
  // The holder has to cover the point itself, unlike the plucker, for which touching its target is
  // enough.
  if (!contains(holderTool, place)) return;
  toolHeld = false;
  gamePanel->PlaySound("toolOnPlace.mp3");
  // 0.5 s to move plus 3 frames of 0.33 s make 1.49 s, which matches the 1.5 passed to celebrate
  // and completeStep.
  holderTool->runAction(sequence({moveTo(0.5f, place), animate({"ArmDoctor_ArmHolder_Use_2.png",
                                                                "ArmDoctor_ArmHolder_Use_3.png",
                                                                "ArmDoctor_ArmHolder_Use_4.png"},
                                                               0.33f, 1)}));
  celebrate(holderTool, 1.5f);
  completeStep(1.5f);
}

void ArmDoctorLevelPlay::pluckBone(eng::Vec2 p) {
  pluckerTool->setPosition(p);
  if (!touches(pluckerTool, boneBreak)) return;
  toolHeld = false;
  boneBreak->setVisible(false);
  pluckerTool->setTexture("ArmDoctor_BonePlucker_2.png");
  gamePanel->PlaySound("tools_picked.mp3");
  pluckerTool->runAction(sequence({delay(0.2f), moveBy(1.0f, kOffRight)}));
  celebrate(bonePiece, 1.0f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::drillBone(eng::Vec2 p) {
  drillTool->setPosition(p);
  placeProbe(p, kDrillBit);
  // The bone piece's tag counts the drags with the bit inside kDrillSpot. It runs from 0 to 100,
  // so it goes to the bar as a percentage unchanged.
  int turns = bonePiece->getTag();
  if (turns < kDrilled) {
    if (!tipProbe->getBoundingBox().intersectsRect(kDrillSpot)) return;
    bonePiece->setTag(turns + 1);
    gamePanel->setprogressbar(static_cast<float>(turns + 1));
    gamePanel->PlaySound("drill_sound.mp3", 1.0f);
    return;
  }
  toolHeld = false;
  bonePiece->setTexture("ArmDoctor_Bone_2.png");
  // Has to come before the fly-off, which it would otherwise stop along with the spin.
  drillTool->stopAllActions();
  drillTool->runAction(sequence({delay(0.2f), moveBy(1.0f, kOffRight)}));
  putBarAway();
  celebrate(bonePiece, 1.0f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::insertRod(eng::Vec2 p) {
  rodTool->setPosition(p);
  // The hidden rod marks the target. This local name hides the place action, which is why the
  // parking below is written eng::act::place.
  eng::Vec2 place = steelRod->getPosition();
  if (!contains(rodTool, place)) return;
  toolHeld = false;
  // At 0.5 s the dragged tool arrives and hides while the rod appears in the same place, so the
  // two look like one object.
  steelRod->runAction(sequence({delay(0.5f), show()}));
  rodTool->runAction(
      sequence({moveTo(0.5f, place), call([this] { gamePanel->PlaySound("metalhitsound.mp3"); }),
                hide(), eng::act::place(kToolParked)}));
  celebrate(steelRod, 0.5f);
  completeStep(0.5f);
}

void ArmDoctorLevelPlay::placePlate(eng::Vec2 p) {
  plateTool->setPosition(p);
  eng::Vec2 place = plate->getPosition();
  if (!contains(plateTool, place)) return;
  toolHeld = false;
  // The same exchange as for the rod, with the sound played from the plate's own sequence.
  plate->runAction(
      sequence({delay(0.5f), show(), call([this] { gamePanel->PlaySound("metalhitsound.mp3"); })}));
  plateTool->runAction(sequence({moveTo(0.5f, place), hide(), eng::act::place(kToolParked)}));
  celebrate(plate, 0.5f);
  completeStep(0.5f);
}

void ArmDoctorLevelPlay::driveScrews(eng::Vec2 p) {
  screwDriverTool->setPosition(p);
  placeProbe(p, kScrewdriverTip);
  // The screws may be driven in either order, or both in one drag if the tip touches both. The tag
  // marks a driven screw and also keeps arrowsOnScrews from pointing at it again.
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* screw = screws[k];
    if (!touches(tipProbe, screw)) continue;
    screw->setTag(kScrewIn);
    screw->setTexture("ArmDoctor_Screw_Attatched.png");
    gamePanel->PlaySound("ScrewSound.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (screws[1]->getTag() != kScrewIn || screws[2]->getTag() != kScrewIn) return;
  toolHeld = false;
  screwDriverTool->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  celebrate(plate, 1.0f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::stitchWound(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStitchPoint);
  int t = stitchedWound->getTag();
  if (t < kAllStitched) {
    // A new stitch waits until the tool's last animation has ended, 2 frames of 0.25 s, so
    // stitches cannot run together. The test on t keeps the filler entry 0 out.
    if (t < 1 || !idle(stitchTool) || !tipProbe->getBoundingBox().containsPoint(stitchPoints[t]))
      return;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    // Tag and picture move together: the first stitch turns tag 1 into 2 and loads
    // ArmDoctor_Stitch_Cut_2.png, and the fifth gives 6. The tag is raised before HintFunc because
    // arrowOnNextStitch picks its point from it.
    stitchedWound->setTag(t + 1);
    stitchedWound->setTexture(eng::format("ArmDoctor_Stitch_Cut_%d.png", t + 1));
    gamePanel->PlaySound("Stapler_1.mp3");
    HintFunc();
    return;
  }
  toolHeld = false;
  stitchTool->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  celebrate(stitchedWound, 1.0f);
  completeStep(1.0f);
}

void ArmDoctorLevelPlay::putOnBandage(eng::Vec2 p) {
  bandageTool->setPosition(p);
  // The bandage is still hidden and lends its position. The tool stays there instead of flying
  // off, as complete hides it and shows the bandage.
  eng::Vec2 place = bandage->getPosition();
  if (!contains(bandageTool, place)) return;
  toolHeld = false;
  bandageTool->runAction(
      sequence({moveTo(0.5f, place), call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  completeStep(0.5f);
}
