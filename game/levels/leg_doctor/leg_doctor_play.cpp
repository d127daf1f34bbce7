/*
 * Plays a leg operation as a table of steps, from waxing to the plaster. Each row of kSteps names
 * a tool, its pictures and hints, and the member functions that answer touches. The pictures are
 * built up front, and many wait hidden, transparent or at scale 0 until a prepare function brings
 * them in. Progress has little state of its own: it lives in the sprites, as an opacity, a timer
 * percentage or a tag, and the working functions push it on a little per call. Once it is full
 * they send the tool away and call completeStep, so each step relies on what earlier ones left on
 * the leg.
 */
#include "game/levels/leg_doctor/leg_doctor_play.h"

#include <functional>
#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = LegDoctorPlay;

constexpr int kLevelNumber = 4;
// The icon-ad point; its frame stands 10 below, at (83, 784).
constexpr eng::Vec2 kAdPoint{83, 794};

// These tags are progress marks kept on the sprites themselves. Equal values do not clash, because
// each is compared only with the tag of its own kind of sprite.
constexpr int kPulled = 100;   // wax strip tag once pulled off
// The tag climbs by one per working move, so it serves as the drilling percentage as well as the
// finished mark.
constexpr int kDrilled = 100;  // open wound tag once the bone is drilled
constexpr int kDriven = 50;    // screw tag once driven in
// One past the last staple: the tag names the next staple to set, so setting number 6 leaves 7.
constexpr int kStapled = 7;    // cutStitch tag once the six staples are in
constexpr int kStripCount = 4;
constexpr int kPimpleCount = 5;
constexpr int kFullOpacity = 255;
// 255 divides evenly by 5, so a pimple at full opacity reaches exactly 0 after 51 burns.
constexpr int kLaserBurn = 5;  // pimple opacity burnt away per move

// Design points the tools are held over.
constexpr eng::Vec2 kInjectionPoint{429, 642};
constexpr eng::Vec2 kXrayPoint{425, 589};
constexpr eng::Vec2 kHolderPoint{419, 834};
constexpr eng::Vec2 kBonePoint{438, 675};  // where the drill and rod arrows point
// The bone the drill must reach, in layer units (it does not follow the layout factors).
constexpr eng::Rect kDrillBox{331, 567, 200, 200};

// Where an off-screen strip waits (layer units).
constexpr eng::Vec2 kStripParked{5000, 5000};
constexpr eng::Vec2 kStripDropped{5000, 50000};
// A distance for moveBy, not a position. 768 is twice the 384 of the background's middle, so a
// tool moved by it crosses a full design width.
constexpr eng::Vec2 kOffRight{768, 0};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step). A probing tool works with its
// tip, `probeOffset` from the finger (layer units); the laser aims its beam itself.
const TreatmentLevel::StepRow<Level> LegDoctorPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::waxStick,
     .bar = true,
     .pressOn = &Level::waxStick,
     .arrowOn = &Level::waxLayer,
     .work = &Level::spreadWax,
     .probe = true,
     .probeOffset = {-110, 80},
     .prepare = &Level::bringInWaxPot},
    {.tool = &Level::waxTapeTool,  // the strips themselves are picked and pulled
     .pressOn = &Level::waxTapeTool,
     .arrows = &Level::arrowsOnStrips,
     .drag = &Level::layWaxStrip,
     .tap = &Level::handleWaxStrip,
     .drop = &Level::dropWaxStrip,
     .prepare = &Level::swapForWaxTape,
     .present = false,
     .hintAfter = 2},
    {.tool = &Level::clothTool,
     .inUse = "FootSurgery_ClothTool.png",
     .atRest = "FootSurgery_ClothTool_panal.png",
     .bar = true,
     .barY = 900,
     .pressOn = &Level::clothTool,
     .arrowOn = &Level::waxLayer,
     .work = &Level::wipeWaxOff,
     .prepare = &Level::swapForCloth,
     .present = false,
     .hintAfter = 2},
    {.tool = &Level::budTool,
     .bar = true,
     .pressOn = &Level::budTool,
     .arrowOn = &Level::purpleLiquid,
     .work = &Level::dabAntiseptic,
     .probe = true,
     .probeOffset = {45, 75}},
    {.tool = &Level::injectionTool,
     .pressOn = &Level::injectionTool,
     .arrows = &Level::arrowOnInjectionPoint,
     .work = &Level::giveInjection},
    {.tool = &Level::xrayTool,
     .inUse = "Leg_XrayUse.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // The rest picture is set here rather than through atRest because the bone image must
           // go as well: it is a child of the tool and would otherwise still show on the tray.
           l.xrayTool->setTexture("FootSurgery_XrayTool_PANEL.png");
           l.xrayImage->setVisible(false);
         },
     .hint = false,
     .arrows = &Level::slideXrayIntoPlace,
     .work = &Level::takeXray,
     .onPick = &Level::showXrayImage},
    {.tool = &Level::penTool,
     .hint = false,
     .arrows = &Level::slidePenOntoMark,
     .work = &Level::drawPenMark,
     .probe = true,
     .probeOffset = {-76, -59}},
    {.tool = &Level::cutTool,
     .inUse = "ArmDoctor_CutTool_use.png",
     .atRest = "ArmDoctor_CutTool_Panal.png",
     .hint = false,
     .arrows = &Level::slideCutterOntoMark,
     .work = &Level::cutAlongMark,
     .probe = true,
     .probeOffset = {-160, 30}},
    {.tool = &Level::skinHolder,
     .inUse = "Leg_SkinHolder_1.png",
     .atRest = "ArmDoctor_ArmHolder_Panal.png",
     .hint = false,
     .arrows = &Level::slideHolderIntoPlace,
     .work = &Level::openSkin},
    {.tool = &Level::laserTool,
     .inUse = "Hand_LaserTool.png",
     .atRest = "Hand_LaserToolPanal.png",
     .bar = true,
     .pressOn = &Level::laserTool,
     .arrows = &Level::arrowsOnPimples,
     .drag = &Level::burnPimples,
     .onPick = &Level::laserOn,
     .onRelease = &Level::laserOff,
     .prepare = &Level::openTheWound},
    {.tool = &Level::drillTool,
     .inUse = "ArmDoctor_drill_1.png",
     .atRest = "ArmDoctor_drill_panel.png",
     .bar = true,
     .pressOn = &Level::drillTool,
     .arrows = &Level::arrowOnBone,
     .work = &Level::drillBone,
     .onPick = &Level::drillOn,
     .stopOnRelease = true,  // the spin
     .probe = true,
     .probeOffset = {-90, 45}},
    {.tool = &Level::steelPipe,
     .atHome = [](Level& l, eng::Sprite*) { l.steelPipe->setScale(0.5f); },
     .pressOn = &Level::steelPipe,
     .arrows = &Level::arrowOnBone,
     .work = &Level::putInSteelRod,
     .onPick = &Level::rodToFullSize,
     .prepare = &Level::bringInRod,
     .present = false,
     .hintAfter = 1},
    {.tool = &Level::screwDriver,
     .inUse = "FootSurgery__screwDriver_Use.png",
     .atRest = "FootSurgery__screwDriver_panel.png",
     .pressOn = &Level::screwDriver,
     .arrows = &Level::arrowsOnScrews,
     .work = &Level::driveScrews,
     .probe = true,
     .probeOffset = {-105, -166},
     .prepare = &Level::showScrews},
    {.pressOn = &Level::openWound, .tap = &Level::closeWound},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowOnNextStaple,
     .work = &Level::stapleIncision,
     .stopOnRelease = true,  // a stapling
     .probe = true,
     .probeOffset = {-86, -70},
     .prepare = &Level::closeTheIncision},
    {.tool = &Level::bandAidTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .hint = false,
     .arrows = &Level::slideBandAidOntoPlaster,
     .work = &Level::putOnPlaster},
    {.prepare = &Level::finishLevel},  // done
};

eng::Scene* LegDoctorPlay::createScene() {
  return sceneOf<LegDoctorPlay>();
}

eng::SceneGroups LegDoctorPlay::sceneGroups() {
  return levelGroups(kLevelNumber);
}

LegDoctorPlay* LegDoctorPlay::create() {
  return made<LegDoctorPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void LegDoctorPlay::buildPictures() {
  constexpr float kAxes = -1;  // the layout factors on both axes
  const Row overlays[] = {
      {&background, "background", "Leg_Doctor_Bg.png", {384, 512}},
      {&waxLayer, "waxLayer", "wax_Leg.png", {419, 514}},
      {&legHair, "legHair", "Leg_hair.png", {419, 514}},
      {&purpleLiquid, "purpleLiquid", "Leg_PurpleLiquid.png", {419, 555}},
  };
  addRows(overlays);
  // Starts transparent because the opacity is the progress of two steps: spreadWax raises it from
  // 0 to 255 and wipeWaxOff takes it back to 0.
  waxLayer->setOpacity(0);
  // The hair sits 4 layer units above the wax, whatever the layout factors.
  legHair->setPosition(at(419, 514) + eng::Vec2{0, 4});
  legHair->setOpacity(kFullOpacity);
  // Dabbed up to 255 by dabAntiseptic, then faded out again while the injection is given.
  purpleLiquid->setOpacity(0);

  // Both marks stand at the same point, so the cut follows the pen line. drawMark uncovers each of
  // them one percent at a time.
  penMark = addProgressRow("penMark", "Leg_PenMark.png", {422, 508}, Reveal::FromTop);
  cutMark = addProgressRow("cutMark", "Leg_CutMark.png", {422, 508}, Reveal::FromTop);

  // The rows marked false stay hidden until a later step shows them. Pimples, screws and strips
  // are filled from index 1, and the loops over them start at 1 too.
  const Row bodyAndTools[] = {
      {&openWound, "openWound", "Leg_OpenWound_1.png", {418, 536}, kAxes, false},
      {&pimples[1], "pimples[1]", "HandBack_pimple.png", {350, 626}, kAxes, false},
      {&pimples[2], "pimples[2]", "HandBack_pimple.png", {512, 604}, kAxes, false},
      {&pimples[3], "pimples[3]", "HandBack_pimple.png", {351, 513}, kAxes, false},
      {&pimples[4], "pimples[4]", "HandBack_pimple.png", {496, 434}, kAxes, false},
      {&pimples[5], "pimples[5]", "HandBack_pimple.png", {360, 405}, kAxes, false},
      {&screws[1], "screws[1]", "FootSurgery_screw_1.png", {424, 730}},
      {&screws[2], "screws[2]", "FootSurgery_screw_1.png", {424, 539}},
      {&cutStitch, "cutStitch", "Leg_CutStitch_1.png", {422, 508}, kAxes, false, 1},
      {&plaster, "plaster", "Leg_plaster.png", {417, 520}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      // The tools wait on the tray at scale 0 until PlayFunc presents them.
      {&waxPot, "waxPot", "wax_Tool.png", {304, 137}, 0},
      {&waxStick, "waxStick", "Wax_stick.png", {401, 162}, 0},
      {&waxTapeTool, "waxTapeTool", "WexTapeTool.png", {400, 137}, 0},
      {&stripInHand, "stripInHand", "WexTapeSingle.png", {5000, 137}},
      {&waxStrips[1], "waxStrips[1]", "WexTapeSingle.png", {356, 607}, kAxes, false},
      {&waxStrips[2], "waxStrips[2]", "WexTapeSingle.png", {483, 605}, kAxes, false},
      {&waxStrips[3], "waxStrips[3]", "WexTapeSingle.png", {373, 398}, kAxes, false},
      {&waxStrips[4], "waxStrips[4]", "WexTapeSingle.png", {469, 402}, kAxes, false},
      {&clothTool, "clothTool", "FootSurgery_ClothTool_panal.png", {400, 137}, 0},
      {&budTool, "budTool", "ArmDoctor_budLiquid.png", {400, 137}, 0},
      {&injectionTool, "injectionTool", "Leg_Injection_1.png", {399, 167}, 0},
      {&xrayTool, "xrayTool", "FootSurgery_XrayTool_PANEL.png", {384, 130}, 0},
  };
  addRows(bodyAndTools);
  // Transparent instead of hidden, because showScrews brings them in by fading the opacity up.
  for (eng::Sprite* screw : {screws[1], screws[2]}) screw->setOpacity(0);
  // Screw 2 sits 15 layer units below its design point, whatever the layout factors.
  screws[2]->setPosition(at(424, 539) - eng::Vec2{0, 15});

  // Must come after bodyAndTools has been added: bone.parent takes the value of the xrayTool
  // pointer, which is only filled in by that call. As a child of the tool, the bone image travels
  // with it.
  Row bone{&xrayImage, "xrayImage", "Leg_XrayImage_1.png", {0, 0}, kAxes, false};
  bone.z = -1;
  bone.parent = xrayTool;
  addRow(bone);
  // A child is placed in its parent's own coordinates, so the middle of the tool is half its size
  // and not its position on the layer.
  xrayImage->setPosition(middleOf(xrayTool));

  const Row surgeryTools[] = {
      {&penTool, "penTool", "ArmDoctor_Pen.png", {384, 120}, 0},
      {&cutTool, "cutTool", "ArmDoctor_CutTool_Panal.png", {384, 120}, 0},
      {&laserTool, "laserTool", "Hand_LaserToolPanal.png", {384, 130}, 0},
      {&skinHolder, "skinHolder", "ArmDoctor_ArmHolder_Panal.png", {384, 130}, 0},
      {&drillTool, "drillTool", "ArmDoctor_drill_panel.png", {384, 130}, 0},
      {&steelPipe, "steelPipe", "Leg_OpenWound_SteelPipe.png", {384, 140}, 0},
      {&screwDriver, "screwDriver", "FootSurgery__screwDriver_panel.png", {384, 130}, 0},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 130}, 0},
      {&bandAidTool, "bandAidTool", "FootSurgery_bandAid_Panal.png", {384, 130}, 0},
  };
  addRows(surgeryTools);

  addTipProbe({384, 500});

  laserParticle = addLaserParticle();

  // Listed from the top of the incision down, which is the order in which they must be set.
  const eng::Vec2 staples[] = {{423, 625}, {422, 576}, {423, 524},
                               {423, 478}, {424, 433}, {423, 380}};
  // Shifts the list from base 0 to base 1, so that the tag of cutStitch can be used directly as an
  // index. Tag 1 finds design point (423, 625), tag 6 finds (423, 380).
  for (int k = 1; k <= 6; ++k) staplePoints[k] = at(staples[k - 1].x, staples[k - 1].y);
}

// Half the content size, used in two ways: as the place of a child centred in its parent, and as
// the offset from a picture's bottom-left corner to its middle. A 200 by 100 picture gives (100,
// 50).
eng::Vec2 LegDoctorPlay::middleOf(const eng::Node* n) {
  eng::Size s = n->getContentSize();
  return {s.width / 2, s.height / 2};
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void LegDoctorPlay::grow(eng::Sprite* tool, float after, float scale) {
  // The back ease overshoots the target scale slightly before settling, which gives the pop.
  // Growing takes one second, and callers time their waits and hints by that.
  auto popIn = easeBackOut(scaleTo(1.0f, scale));
  if (after > 0) {
    tool->runAction(sequence({delay(after), delay(0), popIn}));
  } else {
    tool->runAction(sequence({delay(0), popIn}));
  }
}

void LegDoctorPlay::shrink(eng::Sprite* tool) {
  tool->runAction(sequence({delay(0), easeBackOut(scaleTo(1.0f, 0))}));
}

// The pot is scenery and not the tool of step 1, so it has to be grown separately from the stick.
void LegDoctorPlay::bringInWaxPot() {
  grow(waxPot);
}

// The old tools need one second to shrink, so the roll starts growing after that second and is
// full size at two. That is why the row sets hintAfter to 2, and present to false since the
// growing is done here.
void LegDoctorPlay::swapForWaxTape() {
  shrink(waxStick);
  shrink(waxPot);
  grow(waxTapeTool, 1.0f);
}

// Same timing as swapForWaxTape: one second to shrink the roll, one to grow the cloth, then the
// hint at two seconds.
void LegDoctorPlay::swapForCloth() {
  shrink(waxTapeTool);
  grow(clothTool, 1.0f);
}

void LegDoctorPlay::bringInRod() {
  grow(steelPipe, 0, 0.5f);  // the rod rests at half size
}

void LegDoctorPlay::showScrews() {
  for (eng::Sprite* screw : {screws[1], screws[2]}) screw->runAction(fadeTo(0.5f, 255));
}

// The pimples lie inside the wound, so they appear together with it. By now openSkin has finished
// and the holder is still in place around the opening.
void LegDoctorPlay::openTheWound() {
  openWound->setVisible(true);
  for (int k = 1; k <= kPimpleCount; ++k) pimples[k]->setVisible(true);
}

// Clears everything that belongs to the open leg before the stitch picture takes over. The skin
// holder is included because openSkin leaves it on the leg, unlike the tools that slide off to the
// right.
void LegDoctorPlay::closeTheIncision() {
  skinHolder->setVisible(false);
  openWound->setVisible(false);
  for (int k = 1; k <= kPimpleCount; ++k) pimples[k]->setVisible(false);
  screws[1]->setVisible(false);
  screws[2]->setVisible(false);
  penMark->setVisible(false);
  cutMark->setVisible(false);
  cutStitch->setVisible(true);
}

// Swaps the band-aid tool for the plaster picture at the same spot. putOnPlaster passes
// completeStep the half second its slide takes, so the tool has landed before it is scaled away.
void LegDoctorPlay::finishLevel() {
  bandAidTool->setScale(0);
  plaster->setVisible(true);
  celebrate(background, 0.5f, true);
  showNextButton();
}

// The arrow number is the strip number, and pulled strips are skipped, so the arrows always point
// at places that still need a strip.
void LegDoctorPlay::arrowsOnStrips() {
  for (int k = 1; k <= kStripCount; ++k)
    if (waxStrips[k]->getTag() != kPulled)
      hints->ShowMultiArrowHint(k, waxStrips[k]->getPosition());
}

void LegDoctorPlay::arrowOnInjectionPoint() {
  hints->ShowArrowHint(0, at(kInjectionPoint.x, kInjectionPoint.y));
}

void LegDoctorPlay::slideXrayIntoPlace() {
  slideOnto(xrayTool, at(kXrayPoint.x, kXrayPoint.y));
}

void LegDoctorPlay::slidePenOntoMark() {
  slideOnto(penTool, penMark->getPosition());
}

void LegDoctorPlay::slideCutterOntoMark() {
  slideOnto(cutTool, cutMark->getPosition());
}

void LegDoctorPlay::slideHolderIntoPlace() {
  slideOnto(skinHolder, at(kHolderPoint.x, kHolderPoint.y));
}

// Opacity 0 is the mark of a burnt pimple here; no tag is used.
void LegDoctorPlay::arrowsOnPimples() {
  for (int k = 1; k <= kPimpleCount; ++k)
    if (pimples[k]->getOpacity() > 0) hints->ShowMultiArrowHint(k, pimples[k]->getPosition());
}

void LegDoctorPlay::arrowOnBone() {
  hints->ShowArrowHint(0, at(kBonePoint.x, kBonePoint.y));
}

void LegDoctorPlay::arrowsOnScrews() {
  for (int k = 1; k <= 2; ++k)
    if (screws[k]->getTag() != kDriven) hints->ShowMultiArrowHint(k, screws[k]->getPosition());
}

void LegDoctorPlay::arrowOnNextStaple() {
  // Reads the same tag that stapleIncision advances. At kStapled there is no staple point left to
  // look up, so no arrow is shown.
  int next = cutStitch->getTag();
  if (next >= 1 && next < kStapled) hints->ShowArrowHint(0, staplePoints[next]);
}

void LegDoctorPlay::slideBandAidOntoPlaster() {
  slideOnto(bandAidTool, plaster->getPosition());
}

// ---------------------------------------------------------------------------------------------
// Touches

void LegDoctorPlay::onTouchBegan(eng::Vec2 p) {
  // A further finger landing on the held tool must not pick it again (and lose its home).
  if (toolHeld) return;
  StepLevel::onTouchBegan(p);
}

// One tap handler does two jobs, chosen by selectedStrip. At 0 a tap takes a new strip from the
// roll; layWaxStrip then stores the strip's number, so the next tap pulls that strip; endOfPull
// sets it back to 0. No new strip can be picked while one is on the leg or still coming off.
void LegDoctorPlay::handleWaxStrip(eng::Vec2 p) {
  if (selectedStrip == 0) {
    pickWaxStrip(p);
  } else {
    pullWaxStrip(p);
  }
}

void LegDoctorPlay::drawPenMark() {
  drawMark(penMark, "penMark.mp3");
}

void LegDoctorPlay::cutAlongMark() {
  drawMark(cutMark, "wound_cut.mp3");
}

void LegDoctorPlay::showXrayImage(eng::Vec2) {
  // The tool shows a different picture in use than on the tray, so the middle is measured again
  // instead of keeping the place set in buildPictures.
  xrayImage->setPosition(middleOf(xrayTool));
  xrayImage->setVisible(true);
}

// The beam is aimed and the probe placed before the particles restart, so that none start from
// where the laser was last used.
void LegDoctorPlay::laserOn(eng::Vec2 p) {
  aimLaser(p, laserTool, laserParticle);
  placeProbe(p, kLaserBeam);
  laserParticle->resetSystem();
}

void LegDoctorPlay::laserOff() {
  // Only ends the emission; particles already in the air live out their time.
  laserParticle->stopSystem();
}

// The spin runs as an action on the drill. It ends through stopOnRelease when the finger lifts, or
// in drillBone when the bone is done.
void LegDoctorPlay::drillOn(eng::Vec2) {
  HintFunc();
  spinDrill(drillTool);
}

// The counterpart of the row's atHome function, which puts the rod back to half size for the tray.
void LegDoctorPlay::rodToFullSize(eng::Vec2) {
  steelPipe->setScale(1.0f);
}

// The back ease draws the tool a little to the left before it leaves. The move is relative, so it
// works from wherever the tool was let go.
void LegDoctorPlay::leaveRight(eng::Sprite* tool) {
  tool->runAction(easeBackIn(moveBy(1.0f, kOffRight)));
}

// For steps whose tool covers a fixed design point and then leaves: the burst belongs to the point
// and not to a sprite.
void LegDoctorPlay::celebrateAt(eng::Vec2 design, float delay) {
  effects->showParticle(at(design.x, design.y), false, delay);
}

// ---------------------------------------------------------------------------------------------
// Step 2: the wax strips, laid by dragging and pulled by a tap

void LegDoctorPlay::pickWaxStrip(eng::Vec2 p) {
  // The roll stays on the tray throughout. What follows the finger is stripInHand, a separate
  // sprite kept far off screen between uses.
  if (!canPick(waxTapeTool, p)) return;
  gamePanel->ToolPickSound();
  toolHeld = true;
  // Without this the drop's last action would snatch the strip from the finger and place it off
  // screen.
  stripInHand->stopAllActions();  // a strip still flying back after a drop
  stripInHand->setPosition(p);
  HintFunc();
}

// Runs on every drag. The first unpulled place whose centre lies under the carried strip takes it,
// without waiting for the finger to lift; toolHeld is cleared at once because the strip is no
// longer in hand.
void LegDoctorPlay::layWaxStrip(eng::Vec2 p) {
  stripInHand->setPosition(p);
  for (int k = 1; k <= kStripCount; ++k) {
    eng::Sprite* strip = waxStrips[k];
    if (strip->getTag() == kPulled || !contains(stripInHand, strip->getPosition())) continue;
    toolHeld = false;
    hints->HideAllHints();
    selectedStrip = k;
    // Two sprites act as one strip. The carried one slides for half a second and is then parked,
    // and the fixed one waits the same half second before it shows, so the change is not seen.
    // Both times must stay equal.
    stripInHand->runAction(sequence({moveTo(0.5f, strip->getPosition()), place(kStripParked)}));
    strip->runAction(sequence({delay(0.5f), show()}));
    gamePanel->PlaySound("bandAidsound.mp3");
    // Asks for the tap that pulls the strip, since handleWaxStrip now treats the next tap as a
    // pull.
    hints->pressHint(0, strip->getPosition());
    return;
  }
}

void LegDoctorPlay::pullWaxStrip(eng::Vec2 p) {
  int k = selectedStrip;
  // selectedStrip is about to index waxStrips, whose used elements are 1 to kStripCount.
  if (k < 1 || k > kStripCount) return;
  eng::Sprite* strip = waxStrips[k];
  // A second tap while the strip comes off does not pull it twice.
  if (strip->getTag() == kPulled) return;
  // The tap must hit the laid strip, and the roll must not be running an action, which it does for
  // a second after each pull.
  if (!contains(strip, p) || !idle(waxTapeTool)) return;
  hints->HideAllHints();
  ++stripsPulled;
  strip->setTag(kPulled);
  // Each pull thins the hair by 50: 255, 205, 155, 105, 55. The fade is over before another strip
  // can be pulled, so getOpacity reads a settled value. The last 55 are cleared by endOfPull.
  legHair->runAction(fadeTo(0.5f, legHair->getOpacity() - 50));
  strip->setTexture("WexTapeSingleWithHair.png");
  gamePanel->PlaySound("paperrip.mp3");
  // The strip shows its hair for half a second and fades for another, so endOfPull runs one second
  // after the tap. Until then selectedStrip still holds this strip.
  strip->runAction(sequence(
      {delay(0.5f), fadeTo(0.5f, 0), scaleTo(0, 0), call([this] { endOfPull(); }), delay(0.1f)}));
}

void LegDoctorPlay::endOfPull() {
  selectedStrip = 0;
  // The delay changes nothing on screen; it only keeps an action running on the roll, which the
  // idle test in pullWaxStrip looks for.
  waxTapeTool->runAction(delay(1.0f));  // the roll rests for a second
  if (stripsPulled < kStripCount) {
    HintFunc();
    return;
  }
  legHair->stopAllActions();
  legHair->runAction(fadeTo(0.5f, 0));
  celebrate(waxLayer, 0.8f);
  completeStep(1.0f);
}

// The finger lifted before a place was reached. The strip flies back to the roll and is then put
// out of sight, and the hint returns after the same half second as the flight.
void LegDoctorPlay::dropWaxStrip() {
  toolHeld = false;
  gamePanel->ToolDropSound();
  stripInHand->runAction(
      sequence({delay(0), moveTo(0.5f, waxTapeTool->getPosition()), place(kStripDropped)}));
  scheduleHint(0.5f);
}

// ---------------------------------------------------------------------------------------------
// Working the held tool

void LegDoctorPlay::spreadWax() {
  // Opacity is the progress: each call with the stick's tip on the wax adds 1, so 255 such calls
  // fill it. Finishing is left to the call after that, which needs no contact with the wax.
  int o = waxLayer->getOpacity();
  if (touches(tipProbe, waxLayer) && o != kFullOpacity) {
    waxLayer->setOpacity(o + 1);
    // The bar is given what is left and not what is done: at opacity 50 the new value is 51, so
    // 204 of 255 is passed.
    gamePanel->setprogressbar(percentDone(kFullOpacity - (o + 1), kFullOpacity));
    gamePanel->PlaySound("glue.mp3", 1.0f);
  } else if (o == kFullOpacity) {
    toolHeld = false;
    hints->HideAllHints();
    // The stick goes back to its pot instead of leaving, because swapForWaxTape shrinks the two
    // together.
    waxStick->runAction(sequence({delay(0.2f), moveTo(0.5f, toolHome)}));
    putBarAway();
    celebrate(waxLayer, 0.8f);
    completeStep(1.0f);
  }
}

// spreadWax in reverse: the cloth takes 1 off per touching call, and the call that finds 0 ends
// the step. The whole cloth wipes, so it is tested itself and not through the tip probe.
void LegDoctorPlay::wipeWaxOff() {
  int o = waxLayer->getOpacity();
  if (touches(clothTool, waxLayer) && o > 0) {
    waxLayer->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, kFullOpacity));
    gamePanel->PlaySound("towel_face_clean.mp3", 1.0f);
  } else if (o == 0) {
    hints->HideAllHints();
    toolHeld = false;
    putBarAway();
    leaveRight(clothTool);
    celebrate(waxLayer, 0.8f);
    completeStep(1.0f);
  }
}

// Counts up like spreadWax, on the antiseptic. The liquid is left at full opacity because
// giveInjection fades it.
void LegDoctorPlay::dabAntiseptic() {
  int o = purpleLiquid->getOpacity();
  if (touches(tipProbe, purpleLiquid) && o != kFullOpacity) {
    purpleLiquid->setOpacity(o + 1);
    gamePanel->setprogressbar(percentDone(kFullOpacity - (o + 1), kFullOpacity));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  } else if (o == kFullOpacity) {
    toolHeld = false;
    hints->HideAllHints();
    budTool->setTexture("ArmDoctor_bud.png");
    leaveRight(budTool);
    putBarAway();
    celebrate(purpleLiquid, 0.8f);
    completeStep(1.0f);
  }
}

void LegDoctorPlay::giveInjection() {
  eng::Vec2 point = at(kInjectionPoint.x, kInjectionPoint.y);
  // The whole picture counts, not just the needle: the step triggers as soon as the point falls
  // inside the syringe. The first action then moves the needle onto it.
  if (!contains(injectionTool, point)) return;
  toolHeld = false;
  hints->HideAllHints();
  // The needle is the picture's bottom-left corner: the syringe's middle goes up and right.
  injectionTool->runAction(sequence(
      {moveTo(0.5f, point + middleOf(injectionTool)),
       call([this] { gamePanel->PlaySound("injection_levels.mp3"); }),
       animate({"Leg_Injection_1.png", "Leg_Injection_2.png", "Leg_Injection_3.png"}, 0.5f, 1),
       moveBy(1.0f, kOffRight)}));
  // Waits out the half-second slide, then fades for 1.5 s, the time the three syringe pictures
  // take at 0.5 s each.
  purpleLiquid->runAction(sequence({delay(0.5f), fadeTo(1.5f, 0)}));
  celebrateAt(kInjectionPoint, 3.0f);
  // The sum of the syringe's actions: 0.5 s slide, 1.5 s of pictures and 1 s to leave.
  completeStep(3.0f);
}

void LegDoctorPlay::takeXray() {
  eng::Vec2 point = at(kXrayPoint.x, kXrayPoint.y);
  if (!contains(xrayTool, point)) return;
  toolHeld = false;
  // Slide 0.5 s, hold 3 s, leave 1 s: together the 4.5 s given to completeStep. The bone image
  // must finish its flicker and beep within the hold, and as a child it leaves with the tool.
  xrayTool->runAction(sequence({moveTo(0.5f, point), delay(3.0f), moveBy(1.0f, kOffRight)}));
  xrayImage->runAction(
      sequence({delay(0.5f), animate({"Leg_XrayImage_1.png", "Leg_XrayImage_2.png"}, 0.5f, 2),
                call([this] { gamePanel->PlaySound("beep.mp3"); })}));
  celebrateAt(kXrayPoint, 4.0f);
  completeStep(4.5f);
}

// Shared by the pen and the cutter. Each call with the tip on the mark uncovers one percent, and
// the call after the hundredth ends the step. Comparing the float with 100 exactly works because
// whole steps of 1 carry no rounding error; a fractional step could miss it.
void LegDoctorPlay::drawMark(eng::ProgressTimer* mark, const char* sound) {
  float percent = mark->getPercentage();
  if (touches(tipProbe, mark) && percent != 100) {
    mark->setPercentage(percent + 1);
    gamePanel->PlaySound(sound, 1.0f);
  } else if (percent == 100) {
    toolHeld = false;
    // The tool is looked up from the current step, which keeps this function free of any mention
    // of pen or cutter.
    leaveRight(toolOfStep(step));
    celebrate(mark, 0.5f);
    completeStep(1.0f);
  }
}

void LegDoctorPlay::openSkin() {
  eng::Vec2 point = at(kHolderPoint.x, kHolderPoint.y);
  if (!contains(skinHolder, point)) return;
  toolHeld = false;
  skinHolder->runAction(
      sequence({moveTo(0.5f, point), animate({"Leg_SkinHolder_2.png", "Leg_SkinHolder_3.png",
                                              "Leg_SkinHolder_4.png", "Leg_SkinHolder_5.png"},
                                             0.25f, 1)}));
  celebrate(skinHolder, 1.0f);  // where the holder is now, before it settles
  // Half a second to slide plus four pictures at 0.25 s each. The holder then stays on the leg
  // until closeTheIncision hides it.
  completeStep(1.5f);
}

void LegDoctorPlay::burnPimples(eng::Vec2 p) {
  // burnWithLaser does the aiming and burning on each drag. The step goes on only once it returns
  // true.
  if (!burnWithLaser(p, laserTool, laserParticle, pimples, kPimpleCount, kLaserBurn, 1.0f)) return;
  celebrate(background, 1.0f);
  completeStep(1.0f);
}

// The tag of openWound counts the moves on which the probe's box meets kDrillBox. The new count
// goes straight to the bar as a percentage, so kDrilled has to remain 100.
void LegDoctorPlay::drillBone() {
  int drilled = openWound->getTag();
  if (tipProbe->getBoundingBox().intersectsRect(kDrillBox) && drilled != kDrilled) {
    openWound->setTag(drilled + 1);
    gamePanel->PlaySound("drill_sound.mp3", 1.0f);
    gamePanel->setprogressbar(static_cast<float>(drilled + 1));
  } else if (drilled == kDrilled) {
    toolHeld = false;
    hints->HideAllHints();
    openWound->setTexture("Leg_OpenWound_2.png");
    // Ends the spin, and has to come before the next line: stopAllActions afterwards would cancel
    // the drill's departure too.
    drillTool->stopAllActions();
    drillTool->runAction(sequence({delay(0.2f), moveBy(1.0f, kOffRight)}));
    putBarAway();
    celebrate(openWound, 1.0f);
    completeStep(1.0f);
  }
}

void LegDoctorPlay::putInSteelRod() {
  if (!contains(steelPipe, openWound->getPosition())) return;
  toolHeld = false;
  hints->HideAllHints();
  // The rod is hidden and the wound changes to its next picture directly after the slide, so the
  // rod seems to stay in the bone.
  steelPipe->runAction(sequence({moveTo(0.5f, openWound->getPosition()), hide(), call([this] {
                                   gamePanel->PlaySound("metalhitsound.mp3");
                                   openWound->setTexture("Leg_OpenWound_3.png");
                                 })}));
  celebrate(openWound, 1.0f);
  completeStep(1.0f);
}

void LegDoctorPlay::driveScrews() {
  // The screws can be driven in either order, or both in one call if the tip touches both. The tag
  // keeps a driven screw from sounding again while the tip rests on it.
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* screw = screws[k];
    if (!touches(tipProbe, screw) || screw->getTag() == kDriven) continue;
    screw->setTag(kDriven);
    screw->setTexture("FootSurgery_screw_4.png");
    gamePanel->PlaySound("ScrewSound.mp3");
    hints->HideMultiArrowHint(k);
  }
  // Tested in the same call that drives the second screw, so no further move is needed, unlike in
  // the steps that count up.
  if (screws[1]->getTag() != kDriven || screws[2]->getTag() != kDriven) return;
  toolHeld = false;
  hints->HideAllHints();
  screwDriver->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  celebrate(openWound, 1.0f);
  // The wound is closed by a tap: no tool to present, only its hint.
  advanceStep();
  scheduleHint(1.0f);
}

void LegDoctorPlay::closeWound(eng::Vec2 p) {
  if (!canPick(openWound, p)) return;
  hints->HideAllHints();
  celebrate(openWound, 0.5f);
  // There is no tool to wait for. The wound itself is removed by closeTheIncision, which prepares
  // the next step.
  completeStep(0);
}

// The tag of cutStitch runs from 1 to 7 and names the next staple. With tag 1 the tip must reach
// staplePoints[1]; the tag then becomes 2 and the picture Leg_CutStitch_2.png. Staples therefore
// go in strictly from top to bottom.
void LegDoctorPlay::stapleIncision() {
  int next = cutStitch->getTag();
  if (next >= 1 && next < kStapled &&
      tipProbe->getBoundingBox().containsPoint(staplePoints[next]) && idle(stitchTool)) {
    // The animation also sets the pace: while it runs the tool is not idle, so a finger dragged
    // quickly down the incision cannot set the next staple yet.
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    cutStitch->setTag(next + 1);
    cutStitch->setTexture(eng::format("Leg_CutStitch_%d.png", next + 1));
    gamePanel->PlaySound("Stapler_1.mp3");
    HintFunc();
    return;
  }
  // Reached on the move after the sixth staple. With a lower tag the tip is simply not at the next
  // point, or the stapler is still busy.
  if (next != kStapled) return;
  toolHeld = false;
  stitchTool->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  celebrate(cutStitch, 1.0f);
  completeStep(1.0f);
}

void LegDoctorPlay::putOnPlaster() {
  if (!contains(bandAidTool, plaster->getPosition())) return;
  toolHeld = false;
  bandAidTool->runAction(sequence({moveTo(0.5f, plaster->getPosition()),
                                   call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  // Matches the slide, so the plaster picture replaces the tool just as it arrives.
  completeStep(0.5f);
}
