/*
 * Plays a foot treatment in twelve touch steps, from wiping dirt and cooling a swollen toe through
 * setting a bone to staples and band-aids. The kSteps row of the current step names its tool,
 * pictures and hint, and the drag or tap function that does the work. Progress lives in the
 * sprites themselves: opacity for stains and swelling, tags for germs, nails, bone pieces, screws,
 * staples and band-aids. Steps 8 to 10 play inside xrayLayer, which tapViewer opens and
 * driveScrews closes, so touches there must be converted with inParentOf or outline. A working
 * function ends its step by calling completeStep.
 */
#include "game/levels/leg_nail/leg_nail_doctor_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = LegNailDoctorPlay;

// Chooses the asset groups and the last-level flag alike, so the two cannot disagree.
constexpr int kLevelNumber = 2;
constexpr eng::Vec2 kAdPoint{83, 345};

// These marks are stored as sprite tags. The arrow functions skip a sprite that carries its mark,
// and allTagged() ends the step once the whole set has it.
constexpr int kRemoved = 100;  // germ tapped away, nail piece pulled, bone piece set
constexpr int kDriven = 50;    // screw driven in
constexpr int kPutOn = 10;     // band-aid put on
// A cut's tag is its staple count, so this is also the number of the last LegNail_CutStitch
// picture that stapleCuts shows.
constexpr int kStaples = 4;    // staples that close a cut

// Where the working tips sit, from the finger (layer units).
constexpr eng::Vec2 kPliersJaws{-90, -60};
// Added to the finger position to place the probe: a finger at (500, 600) puts the screwdriver's
// tip at (395, 434).
constexpr eng::Vec2 kScrewdriverTip{-105, -166};
constexpr eng::Vec2 kStaplePoint{-86, -70};

// The design point the x-ray viewer is held over.
constexpr eng::Vec2 kViewingPoint{432, 681};
// Where pulled nail pieces land (layer units): x drawn from this range, y fixed.
constexpr int kNailLandingMinX = 100, kNailLandingMaxX = 700;
constexpr float kNailLandingY = 500;

// Opacity lost per rubbing move.
constexpr int kRub = 3;

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> LegNailDoctorPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::clothTool,
     .inUse = "FootSurgery_ClothTool.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // Undoes what picking up changed, the raised z order and the in-use picture. wipeDirt
           // also calls this through kSteps[1] when the cloth gets back after the last stain, so
           // it must work outside a normal release.
           l.clothTool->setLocalZOrder(0);
           l.clothTool->setTexture("FootSurgery_ClothTool_panal.png");
         },
     .raise = true,
     .bar = true,
     .pressOn = &Level::clothTool,
     .arrows = &Level::arrowsOnDirt,
     .drag = &Level::wipeDirt,
     .prepare = &Level::bringInTray,  // the cloth, the ice and the cotton
     .present = false,
     .hintAfter = 1},
    {.tool = &Level::iceTool,
     .atHome = [](Level& l, eng::Sprite*) { l.iceTool->setLocalZOrder(0); },
     .raise = true,
     .bar = true,
     .pressOn = &Level::iceTool,
     .arrowOn = &Level::swollenToe,
     .drag = &Level::coolSwelling,
     .present = false},
    {.tool = &Level::cottonTool,
     .inUse = "Cotton_Use.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // wipeBlood calls this by its row number, kSteps[3]; moving the row in the table means
           // changing that index too.
           l.cottonTool->setLocalZOrder(0);
           l.cottonTool->setTexture("Cotton_Panal.png");
         },
     .raise = true,
     .bar = true,
     .pressOn = &Level::cottonTool,
     .arrows = &Level::arrowsOnBlood,
     .drag = &Level::wipeBlood,
     .prepare = &Level::bleed,
     .present = false},
    {.arrows = &Level::arrowsOnGerms,
     .tap = &Level::tapGerms,
     .prepare = &Level::takeAwayTray,
     .hintAfter = 1},
    {.tool = &Level::nailTool,
     .inUse = "NailTool_1.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // Serves only a release in mid-step: after the second nail piece pullNails sends the
           // pliers off to the right instead of home.
           l.nailTool->setLocalZOrder(0);
           l.nailTool->setTexture("NailTool_panel.png");
         },
     .raise = true,
     .pressOn = &Level::nailTool,
     .arrows = &Level::arrowsOnNails,
     .drag = &Level::pullNails},
    {.tool = &Level::xrayTool,
     .inUse = "HandFront_Xray_1.png",
     .atRest = "FootSurgery_XrayTool_PANEL.png",
     .hint = false,
     .arrows = &Level::slideToViewingPoint,
     .drag = &Level::scanToe},
    {.tool = &Level::xrayTool,
     .pressOn = &Level::xrayTool,
     .tap = &Level::tapViewer,
     .present = false,
     .hintAfter = 0.5f},
    {.pressOn = &Level::brokenBone, .tap = &Level::tapBrokenBone},
    {.atHome = [](Level& l, eng::Sprite*) { l.selectedBone = 0; },
     .arrows = &Level::arrowOnBoneTarget,
     .idleArrows = &Level::arrowsOnBoneParts,
     .drag = &Level::setBone,
     .tap = &Level::pickBone,
     .held = &Level::boneInHand},
    {.tool = &Level::screwDriver,
     .inUse = "FootSurgery__screwDriver_Use.png",
     .atRest = "FootSurgery__screwDriver_panel.png",
     .pressOn = &Level::screwDriver,
     .arrows = &Level::arrowsOnScrews,
     .drag = &Level::driveScrews,
     .prepare = &Level::raiseScrews},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowsOnCuts,
     .drag = &Level::stapleCuts},
    {.tool = &Level::bandAidTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .pressOn = &Level::bandAidTool,
     .arrows = &Level::arrowsOnBandAids,
     .drag = &Level::putOnBandAids},
    {.prepare = &Level::showNextButton},  // done
};

eng::Scene* LegNailDoctorPlay::createScene() {
  return sceneOf<LegNailDoctorPlay>();
}

eng::SceneGroups LegNailDoctorPlay::sceneGroups() {
  return levelGroups(kLevelNumber);
}

LegNailDoctorPlay* LegNailDoctorPlay::create() {
  return made<LegNailDoctorPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void LegNailDoctorPlay::buildPictures() {
  constexpr float kAxes = -1;  // the layout factors on both axes
  const Row scene[] = {
      {&background, "background", "HandDoctorPlay_Bg.png", {384, 512}},
      {&charFrame, "charFrame", "LegNail_frame.png", {643, 675}},
      {&charBackground, "charBackground", "LegNail_Char_bg.png", {643, 675}},
      {&character, "character", "LegNail_girl.png", {643, 675}},
      {&eyesClosed, "eyesClosed", "LegNail_eyeclose.png", {643, 675}},
      {&expression, "expression", "LegNail_normal.png", {643, 675}},
      {&woodBackground, "woodBackground", "Legnail_bgWood.png", {384, 512}},
      {&leg, "leg", "Legnail_Leg.png", {384, 512}},
      {&germs[1], "germs[1]", "Legnail_Germs.png", {413, 883}, kAxes, true, -1, 0, 30},
      {&germs[2], "germs[2]", "Legnail_Germs.png", {352, 920}, kAxes, true, -1, 0, -20},
      {&swollenToe, "swollenToe", "Legnail_Toe_swolen.png", {359, 868}},
      {&toeNail, "toeNail", "Legnail_Toe_Nail.png", {335, 851}},
      {&nails[1], "nails[1]", "Legnail_Nail_1.png", {335, 851}},
      {&nails[2], "nails[2]", "Legnail_Nail_2.png", {426, 834}},
      {&nailDirt[1], "nailDirt[1]", "LegNail_Nail_Dirt_1.png", {333, 841}},
      {&nailDirt[2], "nailDirt[2]", "LegNail_Nail_Dirt_2.png", {423, 821}},
      {&nailDirt[3], "nailDirt[3]", "LegNail_Nail_Dirt_3.png", {476, 777}},
      {&nailDirt[4], "nailDirt[4]", "LegNail_Nail_Dirt_4.png", {518, 730}},
      {&nailDirt[5], "nailDirt[5]", "LegNail_Nail_Dirt_5.png", {547, 679}},
      {&toeBlood, "toeBlood", "legnail_toe_blood.png", {328, 831}},
      {&cutStitches[1],
       "cutStitches[1]",
       "LegNail_CutStitch_5.png",
       {351, 490},
       kAxes,
       true,
       0,
       0,
       30},
      {&toeCut, "toeCut", "Legnail_Cut.png", {327, 649}},
      {&cutStitches[2],
       "cutStitches[2]",
       "LegNail_CutStitch_5.png",
       {446, 518},
       kAxes,
       true,
       0,
       0,
       30},
      {&bandAids[1], "bandAids[1]", "LegNail_bandAid_1.png", {388, 487}, kAxes, false},
      {&bandAids[2], "bandAids[2]", "LegNail_bandAid_2.png", {410, 782}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      {&clothTool, "clothTool", "FootSurgery_ClothTool_panal.png", {184, 135}},
      {&iceTool, "iceTool", "LegNail_IceTool.png", {384, 135}},
      {&cottonTool, "cottonTool", "Cotton_Panal.png", {584, 135}},
      {&nailTool, "nailTool", "NailTool_panel.png", {384, 135}},
      {&xrayTool, "xrayTool", "FootSurgery_XrayTool_PANEL.png", {384, 135}},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 135}},
      {&bandAidTool, "bandAidTool", "FootSurgery_bandAid_Panal.png", {384, 135}},
  };
  addRows(scene);
  // The blood starts unseen because coolSwelling brings it up, 3 opacity a move, as the swelling
  // fades.
  toeBlood->setOpacity(0);
  chooseCharacter();

  // The tray spots sit 10 points right of their scaled x, at every window size.
  for (eng::Sprite* tool :
       {clothTool, iceTool, cottonTool, nailTool, xrayTool, stitchTool, bandAidTool}) {
    eng::Vec2 spot = tool->getPosition();
    tool->setPosition({spot.x + 10, spot.y});
    tool->setScale(0);  // waits on the tray until its step presents it
  }

  addTipProbe({384, 500});
  // The probe is the hit area for tools whose working end is away from the finger: pliers,
  // screwdriver and stapler. Scaling it by the layout factors keeps its reach in proportion to the
  // pictures at other window sizes.
  tipProbe->setScale(2 * layoutScaleX, 2 * layoutScaleY);

  xrayLayer = eng::Layer::create();
  xrayLayer->setName("xrayLayer");
  xrayLayer->setPosition({0, 0});
  // Scale 0 keeps the whole bone view out of sight although its pictures are built now. tapViewer
  // scales it to 1 for step 8, and driveScrews returns it to 0 after step 10.
  xrayLayer->setScale(0);
  addChild(xrayLayer, 10);

  const Row boneView[] = {
      {&boneBackground, "boneBackground", "Legnail_Bone_bg.png", {384, 512}},
      {&boneBackground2, "boneBackground2", "Legnail_Bone_bg2.png", {384, 512}},
      {&brokenBone, "brokenBone", "Legnail_Bone_1_broken.png", {340, 829}},
      {&xrayTray, "xrayTray", "Tool_Plate_panel.png", {384, 50}},
      {&boneParts[1], "boneParts[1]", "Legnail_Bone_1.png", {209, 134}},
      {&boneParts[2], "boneParts[2]", "Legnail_Bone_2.png", {521, 136}},
      {&boneParts[3], "boneParts[3]", "Legnail_Bone_3.png", {365, 183}},
      {&screws[1], "screws[1]", "FootSurgery_screw_1.png", {411, 649}},
      {&screws[2], "screws[2]", "FootSurgery_screw_1.png", {407, 504}},
      {&screwDriver, "screwDriver", "FootSurgery__screwDriver_panel.png", {384, 135}},
  };
  // Takes each row by value because the table is const and the parent has to be set before addRow
  // reads it. From here on the positions of these sprites are in xrayLayer's space, not the
  // level's.
  for (Row row : boneView) {
    row.parent = xrayLayer;
    addRow(row);
  }
  // The screws stay transparent while the bone is being set; raiseScrews fades them in for step
  // 10.
  screws[1]->setOpacity(0);
  screws[2]->setOpacity(0);
  // The same 10 point shift as the other tools get, done apart because the screwdriver belongs to
  // the bone view and is built after that loop.
  screwDriver->setPosition(screwDriver->getPosition() + eng::Vec2{10, 0});
  screwDriver->setScale(0);
  // Targets are in xrayLayer's space, like the pieces, so setBone can compare them directly. Index
  // k is the home of boneParts[k]; a piece fits no other target.
  boneTargets[1] = at(341, 829);
  boneTargets[2] = at(507, 708);
  boneTargets[3] = at(407, 575);

  startBlink();
}

void LegNailDoctorPlay::chooseCharacter() {
  // The table already loaded the girl, so any value other than 1 keeps her.
  if (whichCharSelected == 1) character->setTexture("LegNail_boy.png");
}

void LegNailDoctorPlay::startBlink() {
  // The closed eyes are a picture laid over the face: hidden for 5 s, shown for 0.5 s, so one
  // blink every 5.5 s for as long as the level lives.
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// Converts a level point to the space in which the node's position and bounding box are measured.
// Children of the level, and nodes without a parent, need no conversion and get p back unchanged.
eng::Vec2 LegNailDoctorPlay::inParentOf(const eng::Node* n, eng::Vec2 p) const {
  const eng::Node* parent = n->getParent();
  if (parent == this || !parent) return p;
  return parent->convertToNodeSpace(convertToWorldSpace(p));
}

// The reverse of inParentOf, for boxes: gives the node's bounding box in level space, so it can be
// tested against tipProbe, which is placed in level space.
eng::Rect LegNailDoctorPlay::outline(const eng::Node* n) const {
  const eng::Node* parent = n->getParent();
  if (parent == this || !parent) return n->getBoundingBox();
  // Read from right to left: parent space to world, then world to level. Swapping the factors
  // would give a wrong box.
  eng::Affine toLevel = nodeToWorldTransform().inverse() * parent->nodeToWorldTransform();
  return toLevel.applyRect(n->getBoundingBox());
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void LegNailDoctorPlay::bringInTray() {
  // All three tools come in together before step 1, which is why the rows of steps 1 to 3 set
  // present to false.
  for (eng::Sprite* tool : {clothTool, iceTool, cottonTool}) presentTool(tool);
}

// Shrinks the three tools of steps 1 to 3 as step 4 begins, since germs are tapped with the bare
// finger and the next tools use the same tray.
void LegNailDoctorPlay::takeAwayTray() {
  for (eng::Sprite* tool : {clothTool, iceTool, cottonTool})
    tool->runAction(sequence({delay(0), easeBackOut(scaleTo(1.0f, 0))}));
}

void LegNailDoctorPlay::bleed() {
  // Sets the full value whatever coolSwelling reached, because wipeBlood measures its progress
  // against 255 for each stain.
  toeBlood->setOpacity(255);
}

void LegNailDoctorPlay::raiseScrews() {
  for (int k = 1; k <= 2; ++k) screws[k]->runAction(fadeTo(0.5f, 255));
}

void LegNailDoctorPlay::arrowsOnDirt() {
  // The arrow number is the stain number, so wipeDirt can hide the arrow of one stain with the
  // same k.
  for (int k = 1; k <= 5; ++k)
    if (nailDirt[k]->getOpacity() > 0) hints->ShowMultiArrowHint(k, nailDirt[k]->getPosition());
}

void LegNailDoctorPlay::arrowsOnBlood() {
  // Arrow 1 is the blood and arrow 2 the cut. The stains array in wipeBlood has to keep this
  // order, or it would hide the wrong arrow.
  if (toeBlood->getOpacity() > 0) hints->ShowMultiArrowHint(1, toeBlood->getPosition());
  if (toeCut->getOpacity() > 0) hints->ShowMultiArrowHint(2, toeCut->getPosition());
}

void LegNailDoctorPlay::arrowsOnGerms() {
  for (int k = 1; k <= 2; ++k)
    if (germs[k]->getTag() != kRemoved) hints->ShowMultiArrowHint(k, germs[k]->getPosition());
}

void LegNailDoctorPlay::arrowsOnNails() {
  for (int k = 1; k <= 2; ++k)
    if (nails[k]->getTag() != kRemoved) hints->ShowMultiArrowHint(k, nails[k]->getPosition());
}

void LegNailDoctorPlay::slideToViewingPoint() {
  hints->OneWayHint(0, xrayTool->getPosition(), at(kViewingPoint.x, kViewingPoint.y));
}

void LegNailDoctorPlay::arrowsOnBoneParts() {
  // Uses placeOf() rather than getPosition() because the pieces sit in xrayLayer while arrows are
  // placed in the level's space.
  for (int k = 1; k <= 3; ++k)
    if (boneParts[k]->getTag() != kRemoved) hints->ShowMultiArrowHint(k, placeOf(boneParts[k]));
}

void LegNailDoctorPlay::arrowOnBoneTarget() {
  // 0 means no piece is in hand, and boneTargets is filled for 1 to 3 only.
  if (selectedBone < 1 || selectedBone > 3) return;
  hints->ShowArrowHint(
      0, convertToNodeSpace(xrayLayer->convertToWorldSpace(boneTargets[selectedBone])));
}

void LegNailDoctorPlay::arrowsOnScrews() {
  for (int k = 1; k <= 2; ++k)
    if (screws[k]->getTag() != kDriven) hints->ShowMultiArrowHint(k, placeOf(screws[k]));
}

void LegNailDoctorPlay::arrowsOnCuts() {
  for (int k = 1; k <= 2; ++k)
    if (cutStitches[k]->getTag() != kStaples)
      hints->ShowMultiArrowHint(k, cutStitches[k]->getPosition());
}

void LegNailDoctorPlay::arrowsOnBandAids() {
  for (int k = 1; k <= 2; ++k)
    if (bandAids[k]->getTag() != kPutOn) hints->ShowMultiArrowHint(k, bandAids[k]->getPosition());
}

// ---------------------------------------------------------------------------------------------
// Touches

eng::Sprite* LegNailDoctorPlay::boneInHand() const {
  // With nothing picked this yields element 0, which buildPictures never fills; it means a piece
  // only while selectedBone is 1 to 3.
  return boneParts[selectedBone];
}

// Does nothing in steps whose row has no tool. The touch is converted first because the
// screwdriver lives in xrayLayer while the other tools are children of the level.
void LegNailDoctorPlay::pickTool(eng::Vec2 p) {
  eng::Sprite* tool = toolOfStep(step);
  if (!tool || !canPick(tool, inParentOf(tool, p))) return;
  const StepRow<Level>& row = kSteps[step];
  takeUp(tool, row);
  hintAfterPick(row.hint);
}

void LegNailDoctorPlay::tapGerms(eng::Vec2 p) {
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* germ = germs[k];
    // The loop goes on after a hit, so one tap where the two boxes overlap removes both germs. The
    // tag keeps a germ that is still flying off from being counted again.
    if (!germ->getBoundingBox().containsPoint(p) || germ->getTag() == kRemoved) continue;
    germ->setTag(kRemoved);
    germ->runAction(moveBy(1.0f, {0, 500}));
    gamePanel->PlaySound("tube.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (allTagged(germs, 2, kRemoved)) {
    celebrate(leg, 0.5f);
    completeStep(1.0f);
  }
}

void LegNailDoctorPlay::tapViewer(eng::Vec2 p) {
  // Needs the viewer to be idle, so a tap is ignored while the sequence started below is still
  // running on it.
  if (!xrayTool->getBoundingBox().containsPoint(p) || !idle(xrayTool)) return;
  xrayLayer->runAction(scaleTo(0.5f, 1.0f));
  hints->HideAllHints();
  // The bone view is fully open after 0.5 s; the viewer vanishes at 0.7 s, when it is already
  // covered.
  xrayTool->runAction(sequence({delay(0.7f), scaleTo(0, 0)}));
  gamePanel->popupOpenClose(true);
  completeStep(0.5f);
}

void LegNailDoctorPlay::tapBrokenBone(eng::Vec2 p) {
  // The bone is a child of xrayLayer, so the touch is converted before the test. The idle check
  // ignores further taps while the bone slides away.
  if (!brokenBone->getBoundingBox().containsPoint(inParentOf(brokenBone, p)) || !idle(brokenBone))
    return;
  gamePanel->PlaySound("Pluck.mp3");
  brokenBone->runAction(moveBy(1.0f, {768, 0}));
  hints->HideAllHints();
  celebrate(background, 0.5f);
  completeStep(0.5f);
}

void LegNailDoctorPlay::pickBone(eng::Vec2 p) {
  // One piece at a time: selectedBone returns to 0 when setBone places the piece or when the
  // step's atHome runs, and until then other pieces cannot be taken.
  if (selectedBone != 0) return;
  for (int k = 1; k <= 3; ++k) {
    eng::Sprite* piece = boneParts[k];
    if (!piece->getBoundingBox().containsPoint(inParentOf(piece, p)) || piece->getTag() == kRemoved)
      continue;
    // Set before pick() and HintFunc(), since boneInHand and arrowOnBoneTarget both read it.
    selectedBone = k;
    pick(piece);
    HintFunc();
    return;
  }
}

// Called for each move of the held cloth. Every stain whose centre lies inside the cloth's box
// fades a little, so one move can clean several.
void LegNailDoctorPlay::wipeDirt(eng::Vec2 p) {
  clothTool->setPosition(p);
  auto opacitySum = [this] {
    int sum = 0;
    for (int k = 1; k <= 5; ++k) sum += nailDirt[k]->getOpacity();
    return sum;
  };
  for (int k = 1; k <= 5; ++k) {
    eng::Sprite* dirt = nailDirt[k];
    int o = dirt->getOpacity();
    if (clothTool->getBoundingBox().containsPoint(dirt->getPosition()) && o > 0) {
      // 255 is 85 times kRub, so a stain at full opacity lands exactly on 0 after 85 moves. A rub
      // amount that does not divide 255 would step past 0 and break the tests for 0.
      dirt->setOpacity(o - kRub);
      // Passes the opacity still left, out of 1275 for five stains: with one stain gone and the
      // others untouched, 1020.
      gamePanel->setprogressbar(percentDone(opacitySum(), 5 * 255));
      gamePanel->PlaySound("towel_face_clean.mp3", 1.0f);
    } else if (o == 0) {
      hints->HideMultiArrowHint(k);
    }
  }
  if (opacitySum() != 0) return;
  toolHeld = false;
  hints->HideAllHints();
  // The drag ends here without a release by the player, so the cloth is sent home by hand and
  // atHome runs only on arrival, keeping it raised and in its in-use picture on the way.
  clothTool->runAction(sequence(
      {delay(0), moveTo(0.5f, toolHome), call([this] { kSteps[1].atHome(*this, clothTool); })}));
  putBarAway();
  celebrate(leg, 0.5f);
  completeStep(1.0f);
}

void LegNailDoctorPlay::coolSwelling(eng::Vec2 p) {
  iceTool->setPosition(p);
  int o = swollenToe->getOpacity();
  // Two things happen per move: the swelling loses 3 and the blood gains 3. After 85 moves the
  // swelling is at 0 and the blood at 255; the next move, wherever the ice is, takes the branch
  // below and ends the step.
  if (iceTool->getBoundingBox().containsPoint(swollenToe->getPosition()) && o > 0) {
    swollenToe->setOpacity(o - kRub);
    gamePanel->setprogressbar(percentDone(o - kRub, 255));
    toeBlood->setOpacity(toeBlood->getOpacity() + kRub);
    gamePanel->PlaySound("pumpSound.mp3", 1.0f);
  } else if (o == 0) {
    hints->HideAllHints();
    toolHeld = false;
    putBarAway();
    iceTool->runAction(sequence(
        {delay(0), moveTo(0.5f, toolHome), call([this] { kSteps[2].atHome(*this, iceTool); })}));
    celebrate(leg, 0.5f);
    completeStep(1.0f);
  }
}

void LegNailDoctorPlay::wipeBlood(eng::Vec2 p) {
  cottonTool->setPosition(p);
  // Element 0 is a filler so that k matches the arrow numbers of arrowsOnBlood.
  eng::Sprite* const stains[3] = {nullptr, toeBlood, toeCut};
  for (int k = 1; k <= 2; ++k) {
    int o = stains[k]->getOpacity();
    if (cottonTool->getBoundingBox().containsPoint(stains[k]->getPosition()) && o > 0) {
      stains[k]->setOpacity(o - kRub);
      // Both stains share one bar of 510: with the blood wiped and the cut untouched, 255 is left.
      gamePanel->setprogressbar(
          percentDone(toeBlood->getOpacity() + toeCut->getOpacity(), 2 * 255));
      gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
    } else if (o == 0) {
      hints->HideMultiArrowHint(k);
    }
  }
  if (toeBlood->getOpacity() != 0 || toeCut->getOpacity() != 0) return;
  toolHeld = false;
  hints->HideAllHints();
  cottonTool->runAction(sequence(
      {delay(0), moveTo(0.5f, toolHome), call([this] { kSteps[3].atHome(*this, cottonTool); })}));
  putBarAway();
  celebrate(leg, 0.5f);
  completeStep(1.0f);
}

void LegNailDoctorPlay::pullNails(eng::Vec2 p) {
  nailTool->setPosition(p);
  placeProbe(p, kPliersJaws);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* piece = nails[k];
    // Tests the probe at the jaws, not the pliers' own box, so the tip has to reach the centre of
    // the nail piece.
    if (!tipProbe->getBoundingBox().containsPoint(piece->getPosition()) ||
        piece->getTag() == kRemoved)
      continue;
    nailTool->runAction(animate({"NailTool_1.png", "NailTool_2.png", "NailTool_1.png"}, 0.25f, 1));
    // Tagged at once, while the piece still waits 0.5 s before it jumps; otherwise the next move
    // would pull it again.
    piece->setTag(kRemoved);
    float x = static_cast<float>(eng::randomInt(kNailLandingMinX, kNailLandingMaxX));
    piece->runAction(sequence(
        {delay(0.5f), spawn({jumpTo(1.0f, {x, kNailLandingY}, 200, 1), fadeTo(1.0f, 0)})}));
    gamePanel->PlaySound("DT_cutter.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (!allTagged(nails, 2, kRemoved)) return;
  toolHeld = false;
  hints->HideAllHints();
  // The pliers stay for 0.75 s before sliding off to the right, and do not come back to the tray.
  nailTool->runAction(sequence({delay(0.75f), moveBy(0.5f, {768, 0})}));
  putBarAway();
  celebrate(leg, 0.5f);
  completeStep(1.0f);
}

void LegNailDoctorPlay::scanToe(eng::Vec2 p) {
  xrayTool->setPosition(p);
  eng::Vec2 view = at(kViewingPoint.x, kViewingPoint.y);
  // The viewer need not be centred: it is enough that its box covers the viewing point. From there
  // it glides into place by itself.
  if (!xrayTool->getBoundingBox().containsPoint(view)) return;
  toolHeld = false;
  xrayTool->runAction(sequence({moveTo(0.5f, view),
                                animate({"HandFront_Xray_1.png", "NailTool_Xray_2.png"}, 0.5f, 2),
                                call([this] { gamePanel->PlaySound("beep.mp3"); }), delay(1.0f)}));
  // These delays count from now, not from the end of the scan sequence above; if that sequence
  // gets longer, they must grow with it.
  celebrate(background, 4.0f);
  completeStep(4.5f);
}

void LegNailDoctorPlay::setBone(eng::Vec2 p) {
  if (selectedBone < 1 || selectedBone > 3) return;
  eng::Sprite* piece = boneParts[selectedBone];
  // Follows the finger in xrayLayer's space, the same space as the target tested below.
  piece->setPosition(inParentOf(piece, p));
  eng::Vec2 target = boneTargets[selectedBone];
  // The piece snaps in as soon as its box covers the target point, then glides the rest of the way
  // in 0.5 s.
  if (piece->getBoundingBox().containsPoint(target) && piece->getTag() != kRemoved) {
    piece->setTag(kRemoved);
    toolHeld = false;
    piece->runAction(moveTo(0.5f, target));
    // Cleared before HintFunc(), so the hints no longer see a piece in hand, and pickBone can take
    // the next one.
    selectedBone = 0;
    HintFunc();
  }
  if (!allTagged(boneParts, 3, kRemoved)) return;
  toolHeld = false;
  hints->HideAllHints();
  celebrate(background, 1.0f);
  completeStep(1.0f);
}

void LegNailDoctorPlay::driveScrews(eng::Vec2 p) {
  // Tool and probe use different spaces: the screwdriver is moved inside xrayLayer, while the
  // probe gets the level point p.
  screwDriver->setPosition(inParentOf(screwDriver, p));
  placeProbe(p, kScrewdriverTip);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* screw = screws[k];
    // Touching the screw's box is enough, unlike the pliers, which must reach a centre. outline()
    // brings the box into the probe's space.
    if (!tipProbe->getBoundingBox().intersectsRect(outline(screw)) || screw->getTag() == kDriven)
      continue;
    screw->setTag(kDriven);
    screw->setTexture("FootSurgery_screw_4.png");
    gamePanel->PlaySound("ScrewSound.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (!allTagged(screws, 2, kDriven)) return;
  toolHeld = false;
  // The timing overlaps on purpose of order: the screwdriver is home at 1.0 s, the bone view
  // shrinks from 1.0 to 1.5 s, and the step completes at 2.0 s, when the leg is in view again for
  // the stapler.
  screwDriver->runAction(sequence({delay(0.5f), moveTo(0.5f, toolHome)}));
  xrayLayer->runAction(sequence({delay(1.0f), scaleTo(0.5f, 0)}));
  celebrate(background, 0.5f);
  completeStep(2.0f);
}

void LegNailDoctorPlay::stapleCuts(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStaplePoint);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* cut = cutStitches[k];
    int staples = cut->getTag();
    // Staples only when the stapler is idle, so holding it on a cut sets one staple per run of its
    // animation instead of one per move.
    if (!tipProbe->getBoundingBox().intersectsRect(cut->getBoundingBox()) || staples >= kStaples ||
        !idle(stitchTool))
      continue;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    cut->setTag(staples + 1);
    gamePanel->PlaySound("Stapler_1.mp3");
    // The picture number is the new staple count: from tag 0 a cut goes through pictures 1 to 4,
    // and two cuts take eight staples in all.
    cut->setTexture(eng::format("LegNail_CutStitch_%d.png", staples + 1));
    HintFunc();
  }
  if (!allTagged(cutStitches, 2, kStaples)) return;
  hints->HideAllHints();
  toolHeld = false;
  stitchTool->runAction(sequence({delay(0), moveBy(1.0f, {768, 0})}));
  celebrate(background, 1.0f);
  completeStep(1.0f);
}

void LegNailDoctorPlay::putOnBandAids(eng::Vec2 p) {
  bandAidTool->setPosition(p);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* aid = bandAids[k];
    if (!bandAidTool->getBoundingBox().containsPoint(aid->getPosition()) || aid->getTag() == kPutOn)
      continue;
    // Each band-aid ends the drag, so the player has to pick the tool up again for the second one.
    toolHeld = false;
    aid->setTag(kPutOn);
    bandAidTool->runAction(sequence({moveTo(0.5f, aid->getPosition()), scaleTo(0, 0)}));
    // The band-aid on the leg was built hidden and appears after 0.5 s, just as the tool reaches
    // the spot and vanishes. HintFunc() then skips it, because its tag is already set.
    aid->runAction(sequence({delay(0.5f), call([this] {
                               gamePanel->PlaySound("bandAidsound.mp3");
                               HintFunc();
                             }),
                             show()}));
    if (allTagged(bandAids, 2, kPutOn)) {
      celebrate(background, 1.0f, true);
      completeStep(0.5f);
    } else {
      // Runs beside the sequence above: it waits out the 0.5 s glide, puts the hidden tool back on
      // the tray and grows it again for the other band-aid.
      bandAidTool->runAction(sequence({delay(0.5f), place(toolHome), call([this] {
                                         bandAidTool->setTexture("ArmDoctor_Bandage_Panal.png");
                                       }),
                                       easeBackOut(scaleTo(1.0f, 1.0f))}));
    }
  }
}
