/*
 * Treats the front of the hand in a fixed order, one kSteps row at a time, from rubbing the injury
 * to the band-aid, and ends with the next button. Later steps build on earlier ones: the pen mark
 * and the cut stay until the stitched cut replaces them, and the holder of step 7 stays until the
 * tap of step 12. Progress sits on the sprites, as opacity for what is rubbed, burnt or sprayed
 * away, percentage for the drawn lines, and tags for drill turns, screws and staples. Rubbing,
 * spraying the pimple, drawing, cutting, drilling and stapling finish on the move after the last
 * unit is counted.
 */
#include "game/levels/hand_doctor/hand_doctor_front_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = HandDoctorFrontPlay;

constexpr int kLevelNumber = 6;
// The icon ad: its frame sits 10 below this point (83, 784), the native icon on it.
constexpr eng::Vec2 kAdPoint{83, 794};

// Counts one per drilling move, so the tag is also the percentage the bar shows.
constexpr int kDrilledThrough = 100;  // bonePart tag once drilled through
constexpr int kScrewDriven = 50;      // screw tag once driven
// The tag is 1 + the staples made, so it names the next point while it is 1 to 6 and turns 7 after
// the last.
constexpr int kCutClosed = 7;         // stitchCut tag once the six staples are in
constexpr int kLastStaple = 6;

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kBugTip{35, 60};
constexpr eng::Vec2 kSprayNozzle{65, 65};
constexpr eng::Vec2 kSprayPuff{50, 55};
constexpr eng::Vec2 kPenTip{-76, -59};
constexpr eng::Vec2 kBladeTip{-160, 30};
constexpr eng::Vec2 kDrillBit{-90, 45};
constexpr eng::Vec2 kScrewdriverTip{-105, -166};
constexpr eng::Vec2 kStaplePoint{-86, -70};

// Where the bone is reached: the x-ray's box must hold a point this far left of the bone, and
// it settles closer (layer units).
constexpr float kXrayReach = 273;
constexpr float kXraySettle = 136;
// The holder closes on this design point; the drill bores into this rectangle (layer units).
constexpr eng::Vec2 kHolderPoint{504, 797};
constexpr eng::Rect kDrillSpot{471, 716, 65, 35};
constexpr eng::Vec2 kDrillArrowPoint{521, 765};

// The index is the value of stitchCut's tag, hence the empty first entry. The points run down the
// cut, from y 772 to 620, and are stapled in that order.
constexpr eng::Vec2 kStitchPoints[7] = {
    {}, {513, 772}, {512, 739}, {511, 710}, {506, 683}, {505, 653}, {502, 620},
};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> HandDoctorFrontPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::bugTool,
     .bar = true,
     .slideTo = &Level::injury,
     .arrowOn = &Level::injury,
     .drag = &Level::rubInjury},
    {.tool = &Level::laserTool,
     .inUse = "Hand_LaserTool.png",
     .atRest = "Hand_LaserToolPanal.png",
     .bar = true,
     .pressOn = &Level::laserTool,
     .arrows = &Level::arrowsOnBrownSkin,
     .drag = &Level::burnBrownSkin,
     .onPick = &Level::laserOn},
    {.tool = &Level::sprayTool,
     .inUse = "HandFront_Spray.png",
     .atRest = "HandFront_Spray_Panal.png",
     .bar = true,
     .pressOn = &Level::sprayTool,
     .arrowOn = &Level::pimple,
     .drag = &Level::sprayPimple},
    {.tool = &Level::xrayTool,
     .inUse = "HandFront_Xray_1.png",
     .atRest = "FootSurgery_XrayTool_PANEL.png",
     .hint = false,
     .idleArrows = &Level::slideXrayOntoBone,
     .drag = &Level::xrayBone},
    {.tool = &Level::penTool,
     .pressOn = &Level::penTool,
     .arrows = &Level::arrowOnPenMark,
     .drag = &Level::drawPenMark},
    {.tool = &Level::cutTool,
     .inUse = "ArmDoctor_CutTool_use.png",
     .atRest = "ArmDoctor_CutTool_Panal.png",
     .pressOn = &Level::cutTool,
     .arrows = &Level::arrowOnCutMark,
     .drag = &Level::cutAlongMark},
    {.tool = &Level::holderTool,
     .inUse = "HandFront_Holder_1.png",
     .atRest = "ArmDoctor_ArmHolder_Panal.png",
     .hint = false,
     .slideTo = &Level::bonePart,
     .drag = &Level::placeHolder},
    {.tool = &Level::drillTool,
     .inUse = "ArmDoctor_drill_1.png",
     .atRest = "ArmDoctor_drill_panel.png",
     .bar = true,
     .pressOn = &Level::drillTool,
     .arrows = &Level::arrowOnDrillPoint,
     .drag = &Level::drillBone,
     .onPick = &Level::drillOn,
     // The drill turns until it is stopped; stopped on release, it can be picked again once home.
     .stopOnRelease = true,
     .prepare = &Level::showBonePart},
    {.tool = &Level::steelTool,
     .inUse = "HandFront_Steel_Use.png",
     .atRest = "HandFront_Steel_panel.png",
     .hint = false,
     .slideTo = &Level::bonePart,
     .drag = &Level::setSteelPiece},
    {.tool = &Level::connectorTool,
     .hint = false,
     .slideTo = &Level::bonePart,
     .drag = &Level::fitConnector},
    {.tool = &Level::screwDriver,
     .inUse = "FootSurgery__screwDriver_Use.png",
     .atRest = "FootSurgery__screwDriver_panel.png",
     .pressOn = &Level::screwDriver,
     .arrows = &Level::arrowsOnScrews,
     .drag = &Level::driveScrews,
     .prepare = &Level::showScrews},
    {.idleArrows = &Level::pressOnBonePart, .tap = &Level::tapConnector},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowOnStaplePoint,
     .drag = &Level::stapleCut,
     .prepare = &Level::showStitchCut},
    {.tool = &Level::bandAidTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .hint = false,
     .slideTo = &Level::bandAid,
     .drag = &Level::putOnBandAid},
    {.prepare = &Level::complete},  // done
};

eng::Scene* HandDoctorFrontPlay::createScene() {
  return sceneOf<HandDoctorFrontPlay>();
}

eng::SceneGroups HandDoctorFrontPlay::sceneGroups() {
  return levelGroups(kLevelNumber, "handfront");
}

HandDoctorFrontPlay* HandDoctorFrontPlay::create() {
  // Unlike the back scene, this one passes on whether the level is the last, as the level ends
  // here.
  return made<HandDoctorFrontPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void HandDoctorFrontPlay::buildPictures() {
  constexpr float kAxes = -1;  // the layout factors on both axes
  const Row scenePictures[] = {
      {&background, "background", "HandDoctorPlay_Bg.png", {384, 512}},
      {&character, "character", "", {92, 393}},
      {&eyesClosed, "eyesClosed", "HandDoc_eyeblink.png", {92, 393}},
      {&expression, "expression", "HandDoc_Exp_2.png", {92, 393}},
      {&handImage, "handImage", "HandDoctor_Hand_Front.png", {437, 503}},
      {&injury, "injury", "HandFront_injury.png", {383, 763}},
      {&brownSkin[1], "brownSkin[1]", "HandFront_BrownSkin.png", {319, 597}},
      {&brownSkin[2], "brownSkin[2]", "HandFront_BrownSkin.png", {497, 619}},
      {&brownSkin[3], "brownSkin[3]", "HandFront_BrownSkin.png", {382, 488}},
      {&brownSkin[4], "brownSkin[4]", "HandFront_BrownSkin.png", {526, 382}},
      {&pimple, "pimple", "HandFront_Pimple.png", {314, 397}},
  };
  addRows(scenePictures);
  chooseCharacter();

  // Added between the two tables, so that the marks come after the hand and before the bone, the
  // stitched cut and the tools. cutMark shares its picture and point with stitchCut, which lets
  // showStitchCut exchange one for the other in place.
  penMark = addProgressRow("penMark", "HandFront_Penmark.png", {506, 699}, Reveal::FromTop);
  cutMark = addProgressRow("cutMark", "HandFront_StitchCut_1.png", {506, 699}, Reveal::FromTop);

  // bonePart starts with tag 0, the drill turns so far, and stitchCut with tag 1, the first point
  // to staple.
  const Row bodyAndTools[] = {
      {&bonePart, "bonePart", "HandFront_BonePart_1.png", {489, 685}, kAxes, false, 0},
      {&boneConnector, "boneConnector", "HandFront_BoneConnecter.png", {506, 699}, kAxes, false},
      {&screws[1], "screws[1]", "ArmDoctor_Screw_1.png", {508, 732}},
      {&screws[2], "screws[2]", "ArmDoctor_Screw_1.png", {502, 663}},
      {&stitchCut, "stitchCut", "HandFront_StitchCut_1.png", {506, 699}, kAxes, false, 1},
      {&bandAid, "bandAid", "HandFront_BandAid.png", {501, 717}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      {&bugTool, "bugTool", "FootSurgery_BugTool_1.png", {384, 130}},
      {&laserTool, "laserTool", "Hand_LaserToolPanal.png", {384, 130}},
      {&sprayTool, "sprayTool", "HandFront_Spray_Panal.png", {384, 130}},
      {&xrayTool, "xrayTool", "FootSurgery_XrayTool_PANEL.png", {384, 130}},
      {&penTool, "penTool", "ArmDoctor_Pen.png", {384, 130}},
      {&cutTool, "cutTool", "ArmDoctor_CutTool_Panal.png", {384, 130}},
      {&holderTool, "holderTool", "ArmDoctor_ArmHolder_Panal.png", {384, 130}},
      {&drillTool, "drillTool", "ArmDoctor_drill_panel.png", {384, 130}},
      {&steelTool, "steelTool", "HandFront_Steel_panel.png", {384, 130}},
      {&connectorTool, "connectorTool", "HandFront_BoneConnecter_Panal.png", {384, 130}},
      {&screwDriver, "screwDriver", "FootSurgery__screwDriver_panel.png", {384, 130}},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 130}},
      {&bandAidTool, "bandAidTool", "FootSurgery_bandAid_Panal.png", {384, 130}},
  };
  addRows(bodyAndTools);
  // Hidden by opacity and not by visibility, because showScrews fades them in to 255.
  for (int k = 1; k <= 2; ++k) screws[k]->setOpacity(0);
  // The tools wait on the tray at scale 0 until PlayFunc presents them.
  for (int s = 1; s < kDoneStep; ++s)
    if (eng::Sprite* tool = toolOfStep(s)) tool->setScale(0);
  // Converts the design points to layer units once; stapleCut and its arrow then read the same
  // converted points.
  for (int t = 1; t <= kLastStaple; ++t)
    stitchPoints[t] = at(kStitchPoints[t].x, kStitchPoints[t].y);

  addTipProbe({384, 500});

  sprayParticle = addSprayParticle();

  laserParticle = addLaserParticle();

  startBlink();
}

void HandDoctorFrontPlay::chooseCharacter() {
  character->setTexture(whichCharSelected == 1 ? "HandDoc_boy.png" : "HandDoc_girl.png");
}

void HandDoctorFrontPlay::startBlink() {
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

eng::Vec2 HandDoctorFrontPlay::xrayPoint() const {
  // The hint and xrayBone both ask here, so the demonstration ends where the tool really settles.
  // bonePart is still hidden in this step, but its position is set from the start.
  return bonePart->getPosition() - eng::Vec2{kXraySettle, 0};
}

eng::Vec2 HandDoctorFrontPlay::topOf(const eng::ProgressTimer* mark) {
  return mark->getPosition() + eng::Vec2{0, mark->getContentSize().height / 2};
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void HandDoctorFrontPlay::slideXrayOntoBone() {
  slideOnto(xrayTool, xrayPoint());
}

void HandDoctorFrontPlay::arrowOnPenMark() {
  hints->ShowArrowHint(0, topOf(penMark));
}

void HandDoctorFrontPlay::arrowOnCutMark() {
  hints->ShowArrowHint(0, topOf(cutMark));
}

void HandDoctorFrontPlay::arrowOnDrillPoint() {
  hints->ShowArrowHint(0, at(kDrillArrowPoint.x, kDrillArrowPoint.y));
}

void HandDoctorFrontPlay::pressOnBonePart() {
  // The hint presses on the bone while tapConnector tests the connector, whose design point is 17
  // to the right and 14 up.
  pressOn(bonePart);
}

void HandDoctorFrontPlay::arrowsOnBrownSkin() {
  for (int k = 1; k <= 4; ++k)
    if (brownSkin[k]->getOpacity() != 0) hints->ShowMultiArrowHint(k, brownSkin[k]->getPosition());
}

void HandDoctorFrontPlay::arrowsOnScrews() {
  for (int k = 1; k <= 2; ++k)
    if (screws[k]->getTag() != kScrewDriven) hints->ShowMultiArrowHint(k, screws[k]->getPosition());
}

void HandDoctorFrontPlay::arrowOnStaplePoint() {
  // The tag is the number of the next point. At 7 the cut is closed, so no arrow is shown and no
  // point 7 is read.
  int t = stitchCut->getTag();
  if (t >= 1 && t <= kLastStaple) hints->ShowArrowHint(0, stitchPoints[t]);
}

// ---------------------------------------------------------------------------------------------
// Touches

void HandDoctorFrontPlay::showBonePart() {
  // Shown from the drilling on; the x-ray and holder steps before it use just its position.
  bonePart->setVisible(true);
}

void HandDoctorFrontPlay::showScrews() {
  for (int k = 1; k <= 2; ++k) screws[k]->runAction(fadeTo(0.5f, 255));
}

void HandDoctorFrontPlay::showStitchCut() {
  // Takes away what the stitched cut replaces; the holder is not in the list because tapConnector
  // fades it out.
  eng::Node* done[] = {bonePart, boneConnector, screws[1], screws[2], cutMark, penMark};
  for (eng::Node* n : done) n->setVisible(false);
  stitchCut->setVisible(true);
}

void HandDoctorFrontPlay::complete() {
  expression->setTexture("LegPalm_happy.png");
  // putOnBandAid has brought the tool onto this very point, so hiding it and showing the band-aid
  // looks like one picture staying put.
  bandAidTool->setVisible(false);
  bandAid->setVisible(true);
  celebrate(background, 0.5f, true);
  showNextButton();
}

// toolHome is where the tool rests, before the laser jumps below the finger.
void HandDoctorFrontPlay::laserOn(eng::Vec2 p) {
  aimLaser(p, laserTool, laserParticle);
  laserParticle->resetSystem();
}

void HandDoctorFrontPlay::drillOn(eng::Vec2) {
  // The turning has no end of its own: drillBone stops it when the bone is through.
  spinDrill(drillTool);
}

void HandDoctorFrontPlay::tapConnector(eng::Vec2 p) {
  if (!contains(boneConnector, p) || !idle(boneConnector)) return;
  // The holder has stood on the hand since placeHolder, and is let go here, before the stitched
  // cut is shown.
  holderTool->runAction(fadeTo(0.5f, 0));
  hints->HideAllHints();
  celebrate(background, 0.5f);
  completeStep(0.5f);
}

void HandDoctorFrontPlay::rubInjury(eng::Vec2 p) {
  bugTool->setPosition(p);
  placeProbe(p, kBugTip);
  // Read once, before the change: a move that brings the opacity from 1 to 0 still counts as
  // rubbing, and the next move, wherever it is, finds 0 and ends the step. From 255 that takes 255
  // touching moves and one more.
  int o = injury->getOpacity();
  if (touches(tipProbe, injury) && o != 0) {
    injury->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  } else if (o == 0) {
    toolHeld = false;
    hints->HideAllHints();
    bugTool->setTexture("FootSurgery_BugTool_2.png");
    bugTool->runAction(sequence({delay(0.2f), moveBy(0.8f, {768, 0})}));
    putBarAway();
    celebrate(injury, 0.5f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::burnBrownSkin(eng::Vec2 p) {
  if (!burnWithLaser(p, laserTool, laserParticle, brownSkin, 4)) return;
  completeStep(1.0f);
  celebrate(background, 0.5f);
}

void HandDoctorFrontPlay::sprayPimple(eng::Vec2 p) {
  sprayTool->setPosition(p);
  placeProbe(p, kSprayNozzle);
  sprayParticle->setPosition(p + kSprayPuff);
  int o = pimple->getOpacity();
  if (touches(tipProbe, pimple) && o != 0) {
    pimple->setOpacity(o - 1);
    // The delay does nothing but keep the tool busy, so idle serves as the timer. The tool still
    // follows the finger and the pimple still fades on every touching move.
    if (idle(sprayTool)) {
      sprayTool->runAction(delay(1.0f));  // a new puff at most once a second
      sprayParticle->resetSystem();
    }
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("spraySound.mp3", 1.0f);
  } else if (o == 0) {
    toolHeld = false;
    hints->HideAllHints();
    sprayTool->runAction(sequence({delay(0.2f), moveBy(0.8f, {768, 0})}));
    putBarAway();
    celebrate(background, 0.5f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::xrayBone(eng::Vec2 p) {
  xrayTool->setPosition(p);
  // With the bone at (489, 685) the box must hold (216, 685), and the tool then slides until its
  // own position is (353, 685).
  eng::Vec2 reach = bonePart->getPosition() - eng::Vec2{kXrayReach, 0};
  if (!contains(xrayTool, reach)) return;
  toolHeld = false;
  // Adds up to the 4.5 s of completeStep: 0.5 to settle, two pictures of 0.5 s shown twice for 2,
  // 1 of waiting and 1 to leave. A change here has to be carried over to the two delays below.
  xrayTool->runAction(sequence({moveTo(0.5f, xrayPoint()),
                                animate({"HandFront_Xray_1.png", "HandFront_Xray_2.png"}, 0.5f, 2),
                                call([this] { gamePanel->PlaySound("beep.mp3"); }), delay(1.0f),
                                moveBy(1.0f, {768, 0})}));
  celebrate(background, 4.0f);
  completeStep(4.5f);
}

void HandDoctorFrontPlay::drawPenMark(eng::Vec2 p) {
  penTool->setPosition(p);
  placeProbe(p, kPenTip);
  float done = penMark->getPercentage();
  // Touching the mark anywhere draws one percent more from the top, so the line grows without the
  // pen having to follow it. The exact comparison with 100 works because steps of 1 between whole
  // numbers are exact in a float.
  if (touches(tipProbe, penMark) && done != 100) {
    penMark->setPercentage(done + 1);
    gamePanel->PlaySound("penMark.mp3", 1.0f);
  } else if (done == 100) {
    toolHeld = false;
    hints->HideAllHints();
    penTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    celebrate(penMark, 0.5f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::cutAlongMark(eng::Vec2 p) {
  cutTool->setPosition(p);
  placeProbe(p, kBladeTip);
  float done = cutMark->getPercentage();
  // Works as drawPenMark does: one percent per touching move, and completion on the move after 100
  // is reached.
  if (touches(tipProbe, cutMark) && done != 100) {
    cutMark->setPercentage(done + 1);
    gamePanel->PlaySound("wound_cut.mp3", 1.0f);
  } else if (done == 100) {
    toolHeld = false;
    hints->HideAllHints();
    cutTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    celebrate(cutMark, 0.5f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::placeHolder(eng::Vec2 p) {
  holderTool->setPosition(p);
  eng::Vec2 spot = at(kHolderPoint.x, kHolderPoint.y);
  // Tested on the holder's own box, with no probe. Returning here leaves it in the hand for the
  // next move.
  if (!contains(holderTool, spot)) return;
  toolHeld = false;
  // 0.5 s to close in and 3 x 0.33 s of pictures make 1.49 s, just inside the 1.5 s of
  // completeStep.
  holderTool->runAction(sequence(
      {moveTo(0.5f, spot),
       animate({"HandFront_Holder_1.png", "HandFront_Holder_2.png", "HandFront_Holder_3.png"},
               0.33f, 1)}));
  effects->showParticle(spot, false, 1.5f);
  completeStep(1.5f);
}

void HandDoctorFrontPlay::drillBone(eng::Vec2 p) {
  drillTool->setPosition(p);
  placeProbe(p, kDrillBit);
  int turns = bonePart->getTag();
  // Every move with the bit on the spot adds one turn, and the hundredth sets the tag to 100; the
  // branch below runs on the next move.
  if (tipProbe->getBoundingBox().intersectsRect(kDrillSpot) && turns != kDrilledThrough) {
    bonePart->setTag(turns + 1);
    gamePanel->PlaySound("drill_sound.mp3", 1.0f);
    // Goes to the bar as it is, since 100 turns make 100 percent.
    gamePanel->setprogressbar(static_cast<float>(turns + 1));
  } else if (turns == kDrilledThrough) {
    toolHeld = false;
    bonePart->setTexture("HandFront_BonePart_2.png");
    // Must come before the exit: it ends the turning, and placed after the next line it would
    // cancel the exit too.
    drillTool->stopAllActions();
    drillTool->runAction(sequence({delay(0.2f), moveBy(1.0f, {768, 0})}));
    putBarAway();
    effects->showParticle(at(kHolderPoint.x, kHolderPoint.y), false, 1.0f);
    completeStep(1.2f);
  }
}

void HandDoctorFrontPlay::setSteelPiece(eng::Vec2 p) {
  steelTool->setPosition(p);
  if (!contains(steelTool, bonePart->getPosition())) return;
  toolHeld = false;
  // Sound, new bone picture and hiding wait for the slide, so the loose piece seems to become part
  // of the bone at the moment it lands.
  steelTool->runAction(sequence({moveTo(0.5f, bonePart->getPosition()), call([this] {
                                   gamePanel->PlaySound("metalhitsound.mp3");
                                   bonePart->setTexture("HandFront_BonePart_3.png");
                                 }),
                                 hide()}));
  celebrate(steelTool, 1.0f);  // where the piece is now, under the finger
  completeStep(1.2f);
}

void HandDoctorFrontPlay::fitConnector(eng::Vec2 p) {
  connectorTool->setPosition(p);
  if (!contains(connectorTool, boneConnector->getPosition())) return;
  toolHeld = false;
  // boneConnector has been hidden in its place since the start; showing it as the tool is hidden
  // leaves the connector lying there.
  connectorTool->runAction(sequence({moveTo(0.5f, boneConnector->getPosition()), call([this] {
                                       gamePanel->PlaySound("metalhitsound.mp3");
                                       boneConnector->setVisible(true);
                                     }),
                                     hide()}));
  celebrate(steelTool, 1.0f);  // the steel piece rests on the bone
  completeStep(1.2f);
}

void HandDoctorFrontPlay::driveScrews(eng::Vec2 p) {
  screwDriver->setPosition(p);
  placeProbe(p, kScrewdriverTip);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* screw = screws[k];
    // A driven screw is passed over, so sound and picture come once per screw. There is no break,
    // so a tip touching both drives both in one move.
    if (!touches(tipProbe, screw) || screw->getTag() == kScrewDriven) continue;
    screw->setTag(kScrewDriven);
    screw->setTexture("ArmDoctor_Screw_Attatched.png");
    gamePanel->PlaySound("ScrewSound.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (screws[1]->getTag() == kScrewDriven && screws[2]->getTag() == kScrewDriven) {
    toolHeld = false;
    screwDriver->runAction(sequence({delay(0.5f), moveBy(0.5f, {768, 0})}));
    celebrate(background, 1.0f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::stapleCut(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStaplePoint);
  int t = stitchCut->getTag();
  if (t >= 1 && t <= kLastStaple) {
    // Only the next point in order counts, and only once the last stapling (0.5 s) is over.
    if (!tipProbe->getBoundingBox().containsPoint(stitchPoints[t]) || !idle(stitchTool)) return;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    // The sixth staple raises the tag from 6 to 7, shows HandFront_StitchCut_7.png and so leads to
    // the closing branch on the next move.
    stitchCut->setTag(t + 1);
    stitchCut->setTexture(eng::format("HandFront_StitchCut_%d.png", t + 1));
    gamePanel->PlaySound("Stapler_1.mp3");
    // Called after the tag has changed, so the arrow goes to the next point.
    HintFunc();
  } else if (t == kCutClosed) {
    toolHeld = false;
    stitchTool->runAction(sequence({delay(0), moveBy(1.0f, {768, 0})}));
    celebrate(stitchCut, 1.0f);
    completeStep(1.0f);
  }
}

void HandDoctorFrontPlay::putOnBandAid(eng::Vec2 p) {
  bandAidTool->setPosition(p);
  if (!contains(bandAidTool, bandAid->getPosition())) return;
  toolHeld = false;
  // Leaves the tool showing on the cut: complete hides it and shows the band-aid, after the 0.5 s
  // that both the slide and completeStep take. The celebration is left to complete as well.
  bandAidTool->runAction(sequence({moveTo(0.5f, bandAid->getPosition()),
                                   call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  completeStep(0.5f);
}
