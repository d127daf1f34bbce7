#include "game/levels/knee_surgery/knee_surgery_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = KneeSurgeryPlay;

constexpr int kLevelNumber = 7;
constexpr eng::Vec2 kAdPoint{83, 800};

// A sprite's tag is its progress mark. Implants go from untagged to kFitted to kInjected on the
// same tag, so the later value replaces the earlier; kDrilled has the same number as kFitted but
// is put on the bones.
constexpr int kPlaced = 50;     // holder tag once on the incision
constexpr int kDrilled = 100;   // bone tag once drilled
constexpr int kFitted = 100;    // implant tag once in place
constexpr int kInjected = 200;  // implant tag once injected
// The tag of stitchedSkin counts the next stitch to make, from 1 to this value; one more than this
// means that all are done.
constexpr int kLastStitch = 6;

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kPenTip{-76, -59};
constexpr eng::Vec2 kBladeTip{-160, 30};
constexpr eng::Vec2 kStaplePoint{-86, -70};

// Design points of the steps.
constexpr eng::Vec2 kToolSpot{384, 130};
// Element 0 is a filler in these tables, so that part numbers 1 and 2 index them directly.
constexpr eng::Vec2 kHolderPlaces[3] = {{}, {472, 608}, {320, 636}};
constexpr eng::Vec2 kHolderOpenPlaces[3] = {{}, {581, 529}, {204, 591}};
constexpr eng::Vec2 kRetractorLift{322, 775};
constexpr eng::Vec2 kRetractorAside{188, 836};
constexpr eng::Vec2 kBoneDropPoint{494, 352};
constexpr eng::Vec2 kLowerDrillPoint{391, 540};
constexpr eng::Vec2 kUpperDrillPoint{395, 640};
constexpr eng::Vec2 kImplantPlaces[3] = {{}, {389, 638}, {393, 547}};
constexpr eng::Vec2 kInjectionPoints[3] = {{}, {389, 676}, {405, 487}};
constexpr eng::Vec2 kStitchPoints[7] = {{},         {392, 733}, {403, 687}, {397, 629},
                                        {408, 580}, {402, 548}, {411, 489}};

// A box that has grown in (not the point of a tool at scale 0) and holds p; running actions do
// not matter.
bool shownAt(const eng::Node* n, eng::Vec2 p) {
  // At scale 0 the box shrinks to a point that could still hold a touch on the exact spot, hence
  // the test for a real width and height.
  eng::Rect box = n->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step). The holders (7) and the
// implants (11) are picked one by one; there is no step 3.
const TreatmentLevel::StepRow<Level> KneeSurgeryPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::xrayTool,
     .inUse = "FootSurgery_XrayTool_1.png",
     .atRest = "FootSurgery_XrayTool_PANEL.png",
     .hint = false,
     .arrows = &Level::slideXrayOntoKnee,
     .work = &Level::lookThroughXray},
    {.tool = &Level::alcoholTool,
     .inUse = "AlcoholTool_panal_2.png",
     .atRest = "AlcoholTool_panel.png",
     .hint = false,
     .arrows = &Level::slideAlcoholOntoPool,
     .work = &Level::pourAlcohol},
    {.unused = true},
    {.tool = &Level::cottonBud,
     .bar = true,
     .pressOn = &Level::cottonBud,
     .arrowOn = &Level::alcoholPool,
     .work = &Level::wipeAlcohol},
    {.tool = &Level::penTool,
     .pressOn = &Level::penTool,
     .arrows = &Level::arrowOnPenLine,
     .drag = &Level::drawPenLine},
    {.tool = &Level::scalpelTool,
     .inUse = "ArmDoctor_CutTool_use.png",
     .atRest = "ArmDoctor_CutTool_Panal.png",
     .pressOn = &Level::scalpelTool,
     .arrows = &Level::arrowOnPenLine,
     .drag = &Level::cutAlongLine},
    {.atHome = [](Level& l, eng::Sprite*) { l.selectedPart = 0; },
     .arrows = &Level::arrowOnCutLine,
     .idleArrows = &Level::arrowsOnHolders,
     .work = &Level::placeHolder,
     .tap = &Level::pickHolder,
     .held = &Level::selectedHolder,
     .prepare = &Level::bringInHolders,
     .hintAfter = 1},
    {.tool = &Level::holderTool,
     .hint = false,
     .arrows = &Level::slideRetractorOntoMuscle,
     .work = &Level::pushMuscleAside,
     .prepare = &Level::openKnee},
    {.tool = &Level::kneeTweezers,
     .pressOn = &Level::kneeTweezers,
     .arrows = &Level::arrowForBonePiece,
     .work = &Level::pullOutMiddleBone},
    {.tool = &Level::drillTool,
     .inUse = "ArmDoctor_drill_1.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           l.drillTool->setTexture("ArmDoctor_drill_panel.png");
           l.drillTool->setRotation(0);
         },
     .pressOn = &Level::drillTool,
     .arrows = &Level::arrowsOnDrillPoints,
     .work = &Level::drillBoneEnds,
     .prepare = &Level::bringInDrill,
     .present = false,
     .hintAfter = 1.5f},
    {.atHome = [](Level& l, eng::Sprite*) { l.selectedPart = 0; },
     .arrows = &Level::arrowOnImplantPlace,
     .idleArrows = &Level::arrowsOnImplants,
     .work = &Level::placeImplant,
     .tap = &Level::pickImplant,
     .held = &Level::selectedImplant,
     .prepare = &Level::bringInImplants,
     .hintAfter = 1.5f},
    {.tool = &Level::injectionTool,
     .arrows = &Level::arrowsOnInjectionPoints,
     .idleArrows = &Level::pressOnToolSpot,
     .work = &Level::injectImplants},
    {.pressOn = &Level::skinFront,
     .tap = &Level::tapSkin,
     .prepare = &Level::takeAwayInjection,
     .hintAfter = 1},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowOnNextStitch,
     .drag = &Level::stapleStitches,
     .prepare = &Level::showStitchedSkin},
    {.tool = &Level::bandAidTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .hint = false,
     .arrows = &Level::slideBandAidOntoPlaster,
     .work = &Level::putOnPlaster},
    {.prepare = &Level::complete},  // done
};

eng::Scene* KneeSurgeryPlay::createScene() {
  return sceneOf<KneeSurgeryPlay>();
}

eng::SceneGroups KneeSurgeryPlay::sceneGroups() {
  return levelGroups(kLevelNumber, "kneesurgery");
}

KneeSurgeryPlay* KneeSurgeryPlay::create() {
  KneeSurgeryPlay* level = made<KneeSurgeryPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
  if (level) {
    level->selectedPart = 0;
  }
  return level;
}

// ---------------------------------------------------------------------------------------------
// Building

void KneeSurgeryPlay::buildPictures() {
  // These layers are hidden at first because the background stands for the closed knee; openKnee
  // shows them in step 8. skinFront serves as the position of the knee even while hidden.
  const Row knee[] = {
      {&background, "background", "KneeSurgery_Bg.png", {384, 512}},
      {&skinBack, "skinBack", "Knee_Skin_2.png", {397, 606}, -1, false},
      {&boneUpper, "boneUpper", "Knee_bone_up_1.png", {397, 606}, -1, false},
      {&boneLower, "boneLower", "Knee_bone_bot_1.png", {397, 606}, -1, false},
      {&boneMiddle, "boneMiddle", "Knee_midBone.png", {394, 559}, -1, false},
      {&muscle, "muscle", "Knee_musle.png", {392, 585}, -1, false},
      {&skinFront, "skinFront", "Knee_Skin_1.png", {397, 606}, -1, false},
  };
  addRows(knee);
  // The pen line and the cut are uncovered by percentage from the top, which drawPenLine and
  // cutAlongLine raise as the tip moves along them.
  penMark = addProgressRow("penMark", "Knee_penmark.png", {397, 606}, Reveal::FromTop);
  cutLine = addProgressRow("cutLine", "Knee_Cut.png", {397, 606}, Reveal::FromTop);
  // The pool begins at scale 0 and is grown by pourAlcohol. stitchedSkin begins with tag 1, so the
  // first stitch is the one due.
  const Row closing[] = {
      {&stitchedSkin, "stitchedSkin", "Knee_Stitch_1.png", {397, 606}, -1, false, 1},
      {&plaster, "plaster", "Knee_plaster.png", {375, 593}, -1, false},
      {&alcoholPool, "alcoholPool", "Alcohol_liquid.png", {389, 585}, 0},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
  };
  addRows(closing);
  // Converted once here, so that the hint and the hit test of the stitches use the same layer
  // positions.
  for (int t = 1; t <= kLastStitch; ++t)
    kneeStitchPoints[t] = at(kStitchPoints[t].x, kStitchPoints[t].y);

  const Row firstTools[] = {
      {&xrayTool, "xrayTool", "FootSurgery_XrayTool_PANEL.png", kToolSpot},
      {&alcoholTool, "alcoholTool", "AlcoholTool_panel.png", kToolSpot},
      {&cottonBud, "cottonBud", "Alcohol_bud_2.png", kToolSpot},
      {&penTool, "penTool", "ArmDoctor_Pen.png", kToolSpot},
      {&scalpelTool, "scalpelTool", "ArmDoctor_CutTool_Panal.png", kToolSpot},
      {&holders[1], "holders[1]", "", {384, 130}},
      {&holders[2], "holders[2]", "", {384, 130}},
      {&holderTool, "holderTool", "KneeHolder_tool.png", {384, 150}},
      {&boneTray, "boneTray", "plate_Tool.png", {580, 309}},
      {&kneeTweezers, "kneeTweezers", "knee_twessers_1.png", {384, 150}},
      {&drillTool, "drillTool", "ArmDoctor_drill_panel.png", kToolSpot},
      {&boneImplants[1], "boneImplants[1]", "Knee_bone_up_Metal.png", {384, 130}},
      {&boneImplants[2], "boneImplants[2]", "Knee_bone_Down_Metal.png", {384, 130}},
      {&injectionTool, "injectionTool", "Knee_injection_1.png", kToolSpot},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", kToolSpot},
      {&bandAidTool, "bandAidTool", "FootSurgery_bandAid_Panal.png", kToolSpot},
  };
  addRows(firstTools);
  // Offsets in layer units on top of the design points.
  holders[1]->setPosition(holders[1]->getPosition() + eng::Vec2{-100, 0});
  // The holders wait side by side, 100 units to either side of the shared design point; the
  // implants below are spread the same way with the sides swapped.
  holders[2]->setPosition(holders[2]->getPosition() + eng::Vec2{100, 0});
  holders[1]->setTexture("Knee_Holder_1.png");
  holders[2]->setTexture("Knee_Holder_2.png");
  // pullOutMiddleBone brings the tray back by the same 500 units, so the two values have to change
  // together.
  boneTray->setPosition(boneTray->getPosition() + eng::Vec2{500, 0});  // off to the right
  boneImplants[1]->setPosition(boneImplants[1]->getPosition() + eng::Vec2{100, 0});
  boneImplants[2]->setPosition(boneImplants[2]->getPosition() + eng::Vec2{-100, 0});

  // The tools, the holders and the implants wait at scale 0 until PlayFunc presents them.
  for (eng::Sprite* s : {xrayTool, alcoholTool, cottonBud, penTool, scalpelTool, holders[1],
                         holders[2], holderTool, kneeTweezers, drillTool, boneImplants[1],
                         boneImplants[2], injectionTool, stitchTool, bandAidTool})
    s->setScale(0);

  // One probe serves pen, scalpel and stapler. Its scale sets how close a tip must come to count
  // as touching.
  addTipProbe({384, 500})->setScale(2 * layoutScaleX, 2 * layoutScaleY);
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void KneeSurgeryPlay::bringInHolders() {
  presentTool(holders[1]);
  presentTool(holders[2]);
}

void KneeSurgeryPlay::bringInDrill() {
  boneTray->runAction(moveBy(1.0f, {768, 0}));
  kneeTweezers->runAction(moveBy(1.0f, {768, 0}));
  drillTool->runAction(sequence({delay(0.5f), easeBackOut(scaleTo(1.0f, 1.0f))}));
}

void KneeSurgeryPlay::bringInImplants() {
  selectedPart = 0;
  shrinkDrill();
  for (int k = 1; k <= 2; ++k)
    boneImplants[k]->runAction(sequence({delay(0.5f), easeBackOut(scaleTo(1.0f, 1.0f))}));
}

void KneeSurgeryPlay::takeAwayInjection() {
  injectionTool->runAction(moveBy(1.0f, {768, 0}));
}

void KneeSurgeryPlay::showStitchedSkin() {
  for (eng::Sprite* s : {skinBack, boneUpper, boneLower, boneMiddle, muscle, skinFront,
                         boneImplants[1], boneImplants[2]})
    s->setVisible(false);
  stitchedSkin->setVisible(true);
}

void KneeSurgeryPlay::complete() {
  bandAidTool->setVisible(false);
  plaster->setVisible(true);
  celebrate(background, 1.0f, true);
  showNextButton();
}

// Swaps the drawn cut for the layers of the open knee and moves both holders outward in the same
// moment, so they seem to pull the skin apart.
void KneeSurgeryPlay::openKnee() {
  for (eng::Sprite* s : {skinBack, boneUpper, boneLower, boneMiddle, muscle, skinFront})
    s->setVisible(true);
  cutLine->setVisible(false);
  penMark->setVisible(false);
  for (int k = 1; k <= 2; ++k)
    holders[k]->setPosition(at(kHolderOpenPlaces[k].x, kHolderOpenPlaces[k].y));
}

void KneeSurgeryPlay::shrinkDrill() {
  drillTool->runAction(sequence({delay(0), easeBackOut(scaleTo(0.5f, 0))}));
}

// Half the height above the mark's centre: a mark at y 600 that is 200 high gives y 700. The
// reveal runs from the top, so this is where drawing and cutting begin.
eng::Vec2 KneeSurgeryPlay::topOfPenLine() const {
  return penMark->getPosition() + eng::Vec2{0, penMark->getContentSize().height / 2};
}

void KneeSurgeryPlay::slideXrayOntoKnee() {
  slideOnto(xrayTool, skinFront->getPosition());
}

void KneeSurgeryPlay::slideAlcoholOntoPool() {
  slideOnto(alcoholTool, alcoholPool->getPosition());
}

void KneeSurgeryPlay::arrowOnPenLine() {
  hints->ShowArrowHint(0, topOfPenLine());
}

void KneeSurgeryPlay::arrowOnCutLine() {
  hints->ShowArrowHint(0, cutLine->getPosition());
}

void KneeSurgeryPlay::arrowsOnHolders() {
  for (int k = 1; k <= 2; ++k)
    if (holders[k]->getTag() != kPlaced) hints->ShowMultiArrowHint(k, holders[k]->getPosition());
}

void KneeSurgeryPlay::slideRetractorOntoMuscle() {
  slideOnto(holderTool, muscle->getPosition());
}

void KneeSurgeryPlay::arrowForBonePiece() {
  // In this step selectedPart tells whether the tweezers hold the bone piece: 0 points at the
  // bone, anything else at the tray.
  if (selectedPart == 0) {
    hints->ShowArrowHint(0, boneMiddle->getPosition());
  } else {
    hints->ShowArrowHint(0, at(kBoneDropPoint.x, kBoneDropPoint.y));
  }
}

// Each open end has its own arrow number, so both can show at once and a drilled end drops out.
void KneeSurgeryPlay::arrowsOnDrillPoints() {
  if (boneUpper->getTag() != kDrilled)
    hints->ShowMultiArrowHint(1, at(kUpperDrillPoint.x, kUpperDrillPoint.y));
  if (boneLower->getTag() != kDrilled)
    hints->ShowMultiArrowHint(2, at(kLowerDrillPoint.x, kLowerDrillPoint.y));
}

void KneeSurgeryPlay::arrowOnImplantPlace() {
  // Keeps the index within the two real places; with nothing selected there is no arrow.
  if (selectedPart == 1 || selectedPart == 2) {
    eng::Vec2 place = kImplantPlaces[selectedPart];
    hints->ShowMultiArrowHint(selectedPart, at(place.x, place.y));
  }
}

void KneeSurgeryPlay::arrowsOnImplants() {
  for (int k = 1; k <= 2; ++k)
    if (boneImplants[k]->getTag() != kFitted)
      hints->ShowMultiArrowHint(k, boneImplants[k]->getPosition());
}

void KneeSurgeryPlay::pressOnToolSpot() {
  hints->pressHint(0, at(kToolSpot.x, kToolSpot.y));
}

void KneeSurgeryPlay::arrowsOnInjectionPoints() {
  for (int k = 1; k <= 2; ++k)
    if (boneImplants[k]->getTag() != kInjected)
      hints->ShowMultiArrowHint(k, at(kInjectionPoints[k].x, kInjectionPoints[k].y));
}

void KneeSurgeryPlay::arrowOnNextStitch() {
  // After the sixth stitch the tag is 7 and no arrow is shown, which also keeps the index inside
  // the table.
  if (int t = stitchedSkin->getTag(); t >= 1 && t <= kLastStitch)
    hints->ShowArrowHint(0, kneeStitchPoints[t]);
}

void KneeSurgeryPlay::slideBandAidOntoPlaster() {
  slideOnto(bandAidTool, plaster->getPosition());
}

// ---------------------------------------------------------------------------------------------
// The terms of the steps

void KneeSurgeryPlay::finish(float d, eng::Node* at) {
  toolHeld = false;
  celebrate(at ? at : skinFront, d);
  hints->HideAllHints();
  completeStep(d);
}

eng::Sprite* KneeSurgeryPlay::selectedHolder() const {
  return selectedPart == 1 || selectedPart == 2 ? holders[selectedPart] : nullptr;
}

eng::Sprite* KneeSurgeryPlay::selectedImplant() const {
  return selectedPart == 1 || selectedPart == 2 ? boneImplants[selectedPart] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Touches

void KneeSurgeryPlay::tapSkin(eng::Vec2 p) {
  // The skin closes only once the step is set up: until PlayFunc has sent the syringe off
  // (0.5 s after the last shot) a tap would leave it on the knee for good.
  if (isScheduled("PlayFunc")) return;
  if (contains(skinFront, p) && idle(skinFront)) closeKnee();
}

void KneeSurgeryPlay::pickHolder(eng::Vec2 p) {
  // A placed holder may be taken again; only one piece is in hand at a time.
  if (selectedPart != 0) return;
  // Where both holders lie under the finger, holder 1 wins.
  for (int k = 1; k <= 2; ++k) {
    if (!shownAt(holders[k], p)) continue;
    selectedPart = k;
    pick(holders[k]);
    HintFunc();
    return;
  }
}

void KneeSurgeryPlay::pickImplant(eng::Vec2 p) {
  if (selectedPart != 0) return;
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* implant = boneImplants[k];
    // A fitted implant is passed over, not treated as a hit, so the other one can still be picked
    // through it.
    if (!canPick(implant, p) || implant->getTag() == kFitted) continue;
    selectedPart = k;
    pick(implant);
    HintFunc();
    return;
  }
}

void KneeSurgeryPlay::closeKnee() {
  muscle->setLocalZOrder(2);
  skinFront->setLocalZOrder(3);
  boneImplants[1]->setLocalZOrder(1);
  boneImplants[2]->setLocalZOrder(1);
  holderTool->setLocalZOrder(5);
  holderTool->runAction(
      sequence({moveTo(0.5f, at(kRetractorLift.x, kRetractorLift.y)), moveBy(1.0f, {768, 0})}));
  muscle->runAction(sequence({delay(0.5f), spawn({scaleTo(0.5f, 1, 1), moveBy(1.0f, {100, 0})})}));
  for (int k = 1; k <= 2; ++k) {
    holders[k]->runAction(sequence({delay(2.0f), fadeTo(0.5f, 0)}));
    holders[k]->setLocalZOrder(4);
  }
  gamePanel->ToolPickSound();
  hints->HideAllHints();
  completeStep(2.5f);
}

void KneeSurgeryPlay::onTouchEnded(eng::Vec2 p) {
  if (toolHeld && !heldTool()) {
    // Step 11 with nothing selected: only the sound and the hint.
    toolHeld = false;
    gamePanel->ToolDropSound();
    scheduleHint(0.5f);
    return;
  }
  StepLevel::onTouchEnded(p);
}

void KneeSurgeryPlay::lookThroughXray() {
  eng::Vec2 knee = skinFront->getPosition();
  if (!contains(xrayTool, knee)) return;
  toolHeld = false;
  xrayTool->runAction(sequence(
      {moveTo(0.5f, knee), animate({"FootSurgery_XrayTool_1.png", "Xray_Knee.png"}, 0.5f, 2),
       call([this] { gamePanel->PlaySound("beep.mp3"); }), delay(1.0f), moveBy(1.0f, {768, 0})}));
  hints->HideAllHints();
  celebrate(skinFront, 4.0f);
  completeStep(4.5f);
}

void KneeSurgeryPlay::pourAlcohol() {
  eng::Vec2 pool = alcoholPool->getPosition();
  if (!contains(alcoholTool, pool)) return;
  toolHeld = false;
  gamePanel->PlaySound("liquid_pour.mp3");
  eng::Vec2 overPool{pool.x + 75, pool.y - alcoholPool->getContentSize().height / 2 - 100};
  alcoholTool->runAction(
      sequence({spawn({rotateBy(0.5f, -45), moveTo(0.5f, overPool)}), moveBy(1.0f, {0, 400}),
                call([this] { gamePanel->stopAllSound(); }), moveBy(0.5f, {500, 0})}));
  alcoholPool->runAction(sequence({delay(0.5f), scaleTo(1.0f, 1.0f)}));
  hints->HideAllHints();
  celebrate(skinFront, 1.5f);
  completeStep(1.5f);  // there is no step 3
}

void KneeSurgeryPlay::wipeAlcohol() {
  int o = alcoholPool->getOpacity();
  if (touches(cottonBud, alcoholPool) && o > 0) {
    alcoholPool->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  } else if (o == 0) {
    toolHeld = false;
    hints->HideAllHints();
    cottonBud->setTexture("Alcohol_bud_1.png");
    cottonBud->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    putBarAway();
    finish(1.0f);
  }
}

void KneeSurgeryPlay::drawPenLine(eng::Vec2 p) {
  penTool->setPosition(p);
  placeProbe(p, kPenTip);
  float done = penMark->getPercentage();
  if (touches(tipProbe, penMark) && done != 100) {
    penMark->setPercentage(done + 1);
    gamePanel->PlaySound("penMark.mp3", 1.0f);
  } else if (done == 100) {
    toolHeld = false;
    penTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    finish(1.0f, penMark);
  }
}

void KneeSurgeryPlay::cutAlongLine(eng::Vec2 p) {
  scalpelTool->setPosition(p);
  placeProbe(p, kBladeTip);
  float done = cutLine->getPercentage();
  if (touches(tipProbe, cutLine) && done != 100) {
    cutLine->setPercentage(done + 1);
    gamePanel->PlaySound("wound_cut.mp3", 1.0f);
  } else if (done == 100) {
    toolHeld = false;
    scalpelTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    finish(1.0f, cutLine);
  }
}

void KneeSurgeryPlay::placeHolder() {
  int k = selectedPart;
  if ((k == 1 || k == 2) && contains(holders[k], cutLine->getPosition())) {
    toolHeld = false;
    gamePanel->PlaySound("put_sfx.mp3");
    holders[k]->setTag(kPlaced);
    eng::Vec2 place = at(kHolderPlaces[k].x, kHolderPlaces[k].y);
    holders[k]->runAction(sequence({moveTo(0.5f, place), call([this] { selectedPart = 0; })}));
  }
  if (holders[1]->getTag() == kPlaced && holders[2]->getTag() == kPlaced) {
    finish(1.0f, cutLine);
  } else {
    scheduleHint(0.5f);
  }
}

void KneeSurgeryPlay::pushMuscleAside() {
  if (!contains(holderTool, muscle->getPosition())) return;
  gamePanel->PlaySound("put_sfx.mp3");
  holderTool->runAction(sequence({moveTo(0.5f, at(kRetractorLift.x, kRetractorLift.y)),
                                  moveTo(1.0f, at(kRetractorAside.x, kRetractorAside.y))}));
  muscle->runAction(sequence({delay(0.5f), spawn({scaleTo(0.5f, 0, 1), moveBy(1.0f, {-100, 0})})}));
  finish(2.0f);
}

void KneeSurgeryPlay::pullOutMiddleBone() {
  eng::Vec2 tip = kneeTweezers->getPosition();
  if (selectedPart == 0) {
    if (!contains(boneMiddle, tip)) return;
    HintFunc();
    gamePanel->PlaySound("Pluck.mp3");
    selectedPart = 1;
    boneMiddle->setVisible(false);
    toolHome = boneMiddle->getPosition();  // a release now brings the bone back here
    kneeTweezers->setTexture("knee_twessers_2.png");
    boneTray->runAction(moveBy(0.2f, {-500, 0}));
    return;
  }
  if (!contains(boneTray, tip) || !idle(boneTray)) return;
  gamePanel->PlaySound("put_sfx.mp3");
  kneeTweezers->runAction(moveTo(0.5f, at(kBoneDropPoint.x, kBoneDropPoint.y)));
  finish(0.5f);
}

void KneeSurgeryPlay::drillBoneEnds() {
  // The lower end is tested first: touching both points drills only the lower one.
  float wait = 0;  // how long the drilling runs
  if (contains(drillTool, at(kLowerDrillPoint.x, kLowerDrillPoint.y)) &&
      boneLower->getTag() != kDrilled) {
    drillEnd(boneLower, false);
    wait = 3.0f;
  } else if (contains(drillTool, at(kUpperDrillPoint.x, kUpperDrillPoint.y)) &&
             boneUpper->getTag() != kDrilled) {
    drillEnd(boneUpper, true);
    wait = 5.0f;
  } else {
    return;
  }
  if (boneLower->getTag() == kDrilled && boneUpper->getTag() == kDrilled) {
    finish(wait);
  } else {
    scheduleHint(wait);
  }
}

void KneeSurgeryPlay::drillEnd(eng::Sprite* bone, bool upper) {
  // Ending the drag first keeps further moves of the finger from pulling the drill out of its
  // scripted path.
  toolHeld = false;
  bone->setTag(kDrilled);
  hints->HideAllHints();
  spinDrill(drillTool);
  gamePanel->PlaySound("drill_sound.mp3", true);
  auto done = [this] {  // R: the drill is back home and still
    gamePanel->stopAllSound();
    drillTool->setTexture("ArmDoctor_drill_panel.png");
    drillTool->setRotation(0);
    // This also ends the sequence that calls it, so the call has to stay the last action there.
    drillTool->stopAllActions();
  };
  if (upper) {
    // The drill crosses the bone from left to right, then turns upright and bores upward from y
    // 535 to 705. The drilled picture appears only after the second cut, 4 s in.
    drillTool->runAction(sequence(
        {spawn({rotateTo(0.5f, -90), moveTo(0.5f, at(308, 681))}), moveTo(2.0f, at(549, 684)),
         spawn({rotateTo(0.5f, 0), moveTo(0.5f, at(525, 535))}), moveTo(1.0f, at(523, 705)),
         call([this] { boneUpper->setTexture("Knee_bone_up_2.png"); }), moveTo(0.5f, toolHome),
         call(done)}));
  } else {
    // The lower end gets one crossing cut, and its picture changes after 2.5 s.
    drillTool->runAction(sequence({spawn({rotateTo(0.5f, -90), moveTo(0.5f, at(300, 608))}),
                                   moveTo(2.0f, at(561, 629)),
                                   call([this] { boneLower->setTexture("Knee_bone_bot_2.png"); }),
                                   moveTo(0.5f, toolHome), call(done)}));
  }
}

void KneeSurgeryPlay::placeImplant() {
  int k = selectedPart;
  if (k != 1 && k != 2) return;
  eng::Vec2 place = at(kImplantPlaces[k].x, kImplantPlaces[k].y);
  if (!contains(boneImplants[k], place)) return;
  hints->HideAllHints();
  toolHeld = false;
  boneImplants[k]->setTag(kFitted);
  selectedPart = 0;
  boneImplants[k]->runAction(moveTo(0.5f, place));
  gamePanel->PlaySound("Pluck.mp3");
  if (boneImplants[1]->getTag() == kFitted && boneImplants[2]->getTag() == kFitted) finish(0.5f);
}

void KneeSurgeryPlay::injectImplants() {
  int k = 0;
  if (contains(injectionTool, at(kInjectionPoints[1].x, kInjectionPoints[1].y)) &&
      boneImplants[1]->getTag() != kInjected) {
    k = 1;
  } else if (contains(injectionTool, at(kInjectionPoints[2].x, kInjectionPoints[2].y)) &&
             boneImplants[2]->getTag() != kInjected) {
    k = 2;
  } else {
    return;
  }
  hints->HideAllHints();
  boneImplants[k]->setTag(kInjected);
  toolHeld = false;
  gamePanel->PlaySound("injection_levels.mp3");
  eng::Size size = injectionTool->getContentSize();
  eng::Vec2 needleAt =
      at(kInjectionPoints[k].x, kInjectionPoints[k].y) + eng::Vec2{size.width / 2, size.height / 2};
  auto afterShot = [this] {  // J
    if (boneImplants[1]->getTag() == kInjected && boneImplants[2]->getTag() == kInjected) {
      finish(0.5f);
      return;
    }
    injectionTool->setTexture("Knee_injection_1.png");
    injectionTool->runAction(moveTo(0.5f, toolHome));
  };
  injectionTool->runAction(sequence(
      {moveTo(0.5f, needleAt),
       animate({"Knee_injection_1.png", "Knee_injection_2.png", "Knee_injection_3.png"}, 0.25f, 1),
       call(afterShot)}));
}

void KneeSurgeryPlay::stapleStitches(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStaplePoint);
  int t = stitchedSkin->getTag();
  if (t >= 1 && t <= kLastStitch) {
    if (!contains(tipProbe, kneeStitchPoints[t]) || !idle(stitchTool)) return;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    stitchedSkin->setTag(t + 1);
    stitchedSkin->setTexture(eng::format("Knee_Stitch_%d.png", t + 1));
    gamePanel->PlaySound("Stapler_1.mp3");
    HintFunc();
  } else if (t == kLastStitch + 1) {
    toolHeld = false;
    stitchTool->runAction(sequence({delay(0), moveBy(1.0f, {768, 0})}));
    finish(1.0f);
  }
}

void KneeSurgeryPlay::putOnPlaster() {
  eng::Vec2 spot = plaster->getPosition();
  if (!contains(bandAidTool, spot)) return;
  toolHeld = false;
  bandAidTool->runAction(
      sequence({moveTo(0.5f, spot), call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  hints->HideAllHints();
  completeStep(0.5f);  // no step burst: PlayFunc plays the level sparkle
}
