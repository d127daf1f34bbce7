/*
 * Plays a foot operation as a table of thirteen treatment steps and a closing one, each row naming
 * the tool, pictures, hints and touch functions for its step. The drag and tap functions move a
 * tool, test it against a sprite or point, change the foot pictures and end by calling
 * completeStep with a delay that covers at least the tool's slide into place. Progress lives in
 * the sprites themselves: opacity for dirt and blood, tags for holders, screws and stitches. The
 * hint functions read the same values, so arrows follow the work. Later steps rely on pictures
 * that earlier ones showed, hid or moved.
 */
#include "game/levels/foot_surgery/foot_surgery_level_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = FootSurgeryLevelPlay;

constexpr int kLevelNumber = 3;
constexpr eng::Vec2 kAdPoint{83, 797};

constexpr int kPlaced = 50;      // holder tag once placed, screw tag once driven
// The tag starts at 1 and grows by one per stitch, so six stitches give 1 + 6 = 7.
constexpr int kAllStitched = 7;  // stitched cut tag once the six stitches are in

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kRemoverTip{45, 75};
constexpr eng::Vec2 kScrewdriverTip{-105, -166};
constexpr eng::Vec2 kStitchPoint{-86, -70};

// The screws stand this far from their points (layer units) until driven in.
constexpr eng::Vec2 kScrewRaised{3, 14};
// The holders stand this far left and right of the tray spot (layer units).
constexpr float kHolderSpread = 80;
// Where the screw holder is set over the bone (design point).
constexpr eng::Vec2 kScrewHolderPoint{397, 639};
// A tool that flies off leaves across the right edge.
constexpr eng::Vec2 kOffRight{768, 0};

// Element 0 is filler: the stitch tag, which starts at 1, indexes the points directly. The order
// of the points is the order in which stitchCut accepts them.
constexpr eng::Vec2 kStitchDesign[7] = {
    {}, {376, 791}, {391, 746}, {408, 694}, {422, 649}, {437, 607}, {453, 556},
};
constexpr eng::Vec2 kHolderDesign[3] = {{}, {522, 607}, {345, 591}};
// Where openCut moves the holders, pulling the cut apart: holder 1 goes from x 522 to 614, holder
// 2 from 345 to 218.
constexpr eng::Vec2 kOpenHolderDesign[3] = {{}, {614, 618}, {218, 680}};
constexpr eng::Vec2 kScrewDesign[7] = {
    {}, {370, 747}, {434, 730}, {457, 669}, {335, 691}, {359, 632}, {458, 529},
};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> FootSurgeryLevelPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::clothTool,
     .inUse = "FootSurgery_ClothTool.png",
     .atRest = "FootSurgery_ClothTool_panal.png",
     .bar = true,
     .pressOn = &Level::clothTool,
     .arrows = &Level::arrowsOnDirt,
     .drag = &Level::cleanDirt},
    {.tool = &Level::bloodRemoverTool,
     .bar = true,
     .pressOn = &Level::bloodRemoverTool,
     .arrowOn = &Level::cutBlood,
     .drag = &Level::removeBlood},
    {.tool = &Level::tubeTool,
     .inUse = "FootSurgery_TubeTool.png",
     .atRest = "FootSurgery_TubleTool_Panal.png",
     .hint = false,
     .slideTo = &Level::ointment,
     .drag = &Level::applyOintment},
    {.tool = &Level::injectionTool,
     .inUse = "FootSurgery_Injection_1.png",
     .atRest = "FootSurgery_Injection_panel.png",
     .hint = false,
     .slideTo = &Level::cut,
     .drag = &Level::giveInjection},
    {.tool = &Level::xrayTool,
     .inUse = "FootSurgery_XrayTool_1.png",
     .atRest = "FootSurgery_XrayTool_PANEL.png",
     .hint = false,
     .slideTo = &Level::openBone,
     .drag = &Level::takeXray},
    {.atHome = [](Level& l, eng::Sprite*) { l.heldHolder = 0; },
     .arrowOn = &Level::cut,  // the two holders
     .idleArrows = &Level::arrowsOnHolders,
     .drag = &Level::placeHolder,
     .tap = &Level::pickHolder,
     .held = &Level::heldHolderTool,
     .prepare = &Level::bringInHolders,
     .hintAfter = 1},
    {.pressOn = &Level::cut, .tap = &Level::openCut},
    {.pressOn = &Level::openBone, .tap = &Level::liftBone},
    {.tool = &Level::screwHolder,
     .hint = false,
     .idleArrows = &Level::slideScrewHolderIntoPlace,
     .drag = &Level::placeScrewHolder},
    {.tool = &Level::screwDriver,
     .inUse = "FootSurgery__screwDriver_Use.png",
     .atRest = "FootSurgery__screwDriver_panel.png",
     .pressOn = &Level::screwDriver,
     .arrows = &Level::arrowsOnScrews,
     .drag = &Level::driveScrews,
     .prepare = &Level::showScrews},
    {.pressOn = &Level::openBone, .tap = &Level::removeHardware},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowOnNextStitch,
     .drag = &Level::stitchCut},
    {.tool = &Level::bandAidTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .hint = false,
     .slideTo = &Level::footBandAid,
     .drag = &Level::putOnBandAid},
    {.prepare = &Level::complete},  // done
};

eng::Scene* FootSurgeryLevelPlay::createScene() {
  return sceneOf<FootSurgeryLevelPlay>();
}

eng::SceneGroups FootSurgeryLevelPlay::sceneGroups() {
  return levelGroups(kLevelNumber);
}

FootSurgeryLevelPlay* FootSurgeryLevelPlay::create() {
  return made<FootSurgeryLevelPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void FootSurgeryLevelPlay::buildPictures() {
  constexpr float kAxes = -1;  // the layout factors on both axes
  // Pictures that start hidden belong to later steps: openCut shows openBone, removeHardware shows
  // stitchedCut and complete shows footBandAid. The ointment starts at scale 0 so that
  // applyOintment can grow it. stitchedCut needs a starting tag of 1, since stitchCut ignores a
  // lower one.
  const Row foot[] = {
      {&background, "background", "FootSurgeryLevelPlay_Bg.png", {384, 512}},
      {&openBone, "openBone", "FootSurgery_openBone_1.png", {415, 679}, kAxes, false},
      {&stitchedCut,
       "stitchedCut",
       "FootSurgery_CutMark_Stitch_1.png",
       {415, 679},
       kAxes,
       false,
       1},
      {&veins, "veins", "FootSurgery_bloodVeins.png", {418, 614}},
      {&cut, "cut", "FootSurgery_Cutmark.png", {418, 614}},
      {&cutBlood, "cutBlood", "FootSurgery_Cutmark_blood.png", {418, 614}},
      {&ointment, "ointment", "FootSurgery_TubeLiquid.png", {418, 614}, 0},
      {&dirt[1], "dirt[1]", eng::format("FootSurgery_dirt%d.png", 1), {327, 694}},
      {&dirt[2], "dirt[2]", eng::format("FootSurgery_dirt%d.png", 2), {496, 501}},
      {&dirt[3], "dirt[3]", eng::format("FootSurgery_dirt%d.png", 3), {429, 586}},
      {&footBandAid, "footBandAid", "FootSurgery_footBandaid.png", {373, 590}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      {&clothTool, "clothTool", "FootSurgery_ClothTool_panal.png", {384, 130}},
      {&bloodRemoverTool, "bloodRemoverTool", "FootSurgery_BugTool_1.png", {384, 130}},
      {&tubeTool, "tubeTool", "FootSurgery_TubleTool_Panal.png", {384, 130}},
      {&injectionTool, "injectionTool", "FootSurgery_Injection_panel.png", {384, 130}},
      {&xrayTool, "xrayTool", "FootSurgery_XrayTool_PANEL.png", {384, 130}},
      {&holders[1], "holders[1]", eng::format("FootSurgery_Holder_%d.png", 1), {384, 130}},
      {&holders[2], "holders[2]", eng::format("FootSurgery_Holder_%d.png", 2), {384, 130}},
      {&screwHolder, "screwHolder", "FootSurgery_Screw_Holder.png", {384, 130}},
  };
  // Fills the member pointers through the addresses in the rows, so it has to come before the
  // lines below that use the holders.
  addRows(foot);
  // Both holders were built on the same tray spot; they are parted to x 304 and 464 in design
  // terms before scaling, so that each can be picked. Holder 1 waits on the left although its
  // place on the foot is the right-hand one.
  holders[1]->setPosition(holders[1]->getPosition() - eng::Vec2{kHolderSpread, 0});
  holders[2]->setPosition(holders[2]->getPosition() + eng::Vec2{kHolderSpread, 0});

  // The true screw points are kept apart from the sprites' positions, because the sprites start
  // raised and driveScrews needs the points to seat them. Opacity 0 keeps the screws unseen until
  // showScrews fades them in.
  for (int k = 1; k <= 6; ++k) {
    screwPoints[k] = at(kScrewDesign[k].x, kScrewDesign[k].y);
    Row row{&screws[k], nullptr, "FootSurgery_screw_1.png", kScrewDesign[k]};
    addRow(row)->setName(eng::format("screws[%d]", k));
    screws[k]->setPosition(screwPoints[k] + kScrewRaised);
    screws[k]->setOpacity(0);
  }

  const Row lastTools[] = {
      {&screwDriver, "screwDriver", "FootSurgery__screwDriver_panel.png", {384, 130}},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 130}},
      {&bandAidTool, "bandAidTool", "FootSurgery_bandAid_Panal.png", {384, 130}},
  };
  addRows(lastTools);
  // One probe serves the blood remover, the screwdriver and the stitch tool. Their drag functions
  // place it at the tool's working tip before testing for contact, so the tip counts and not the
  // whole picture.
  addTipProbe({384, 500});

  // Every tool waits on the tray at scale 0 until PlayFunc presents it.
  for (eng::Sprite* tool :
       {clothTool, bloodRemoverTool, tubeTool, injectionTool, xrayTool, holders[1], holders[2],
        screwHolder, screwDriver, stitchTool, bandAidTool})
    tool->setScale(0);

  // Converted once here, since the touch functions compare against these points in layer units
  // while the tables hold design points.
  for (int k = 1; k <= 6; ++k) stitchPoints[k] = at(kStitchDesign[k].x, kStitchDesign[k].y);
  for (int k = 1; k <= 2; ++k) {
    holderPlaces[k] = at(kHolderDesign[k].x, kHolderDesign[k].y);
    openHolderPlaces[k] = at(kOpenHolderDesign[k].x, kOpenHolderDesign[k].y);
  }
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void FootSurgeryLevelPlay::bringInHolders() {
  // The row for this step names no single tool, because there are two to bring in, so its prepare
  // function presents both.
  presentTool(holders[1]);
  presentTool(holders[2]);
}

void FootSurgeryLevelPlay::showScrews() {
  for (int k = 1; k <= 6; ++k) screws[k]->runAction(fadeTo(0.5f, 255));
}

// Runs as the prepare function of the closing row. The tool has just slid onto the place of
// footBandAid, so shrinking it to 0 while showing that sprite looks like one bandage staying on
// the foot.
void FootSurgeryLevelPlay::complete() {
  bandAidTool->setScale(0);
  footBandAid->setVisible(true);
  celebrate(background, 1.0f, true);
  showNextButton();
}

// The target is a bare point, while slideTo in the step table takes a sprite member, so this hint
// has its own function.
void FootSurgeryLevelPlay::slideScrewHolderIntoPlace() {
  slideOnto(screwHolder, at(kScrewHolderPoint.x, kScrewHolderPoint.y));
}

// The arrow number is the spot's index, which lets cleanDirt remove just the arrow of a spot that
// has gone.
void FootSurgeryLevelPlay::arrowsOnDirt() {
  for (int k = 1; k <= 3; ++k)
    if (dirt[k]->getOpacity() > 0) hints->ShowMultiArrowHint(k, dirt[k]->getPosition());
}

void FootSurgeryLevelPlay::arrowsOnHolders() {
  for (int k = 1; k <= 2; ++k)
    if (holders[k]->getTag() != kPlaced) hints->ShowMultiArrowHint(k, holders[k]->getPosition());
}

// Arrows carry the screw's index, so driveScrews can hide them one by one. Driven screws are left
// out when the hint is shown again.
void FootSurgeryLevelPlay::arrowsOnScrews() {
  for (int k = 1; k <= 6; ++k)
    if (screws[k]->getTag() != kPlaced) hints->ShowMultiArrowHint(k, screws[k]->getPosition());
}

// The tag is also the index of the next stitch: at tag 3 two stitches are in and the arrow goes to
// point 3. At 7 nothing is left to point at, and the range check keeps the index inside the array.
void FootSurgeryLevelPlay::arrowOnNextStitch() {
  int t = stitchedCut->getTag();
  if (t >= 1 && t <= 6) hints->ShowArrowHint(0, stitchPoints[t]);
}

// ---------------------------------------------------------------------------------------------
// Touches

eng::Sprite* FootSurgeryLevelPlay::heldHolderTool() const {
  // Tells the step table which holder is in use; null while heldHolder is 0.
  return heldHolder == 1 || heldHolder == 2 ? holders[heldHolder] : nullptr;
}

// Takes the first unplaced holder that can be picked at the touch. heldHolder then stays set until
// the holder is back home or has finished its slide onto the foot, which blocks a second pick
// meanwhile.
void FootSurgeryLevelPlay::pickHolder(eng::Vec2 p) {
  if (heldHolder != 0) return;  // one at a time, and not while one slides
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* holder = holders[k];
    if (holder->getTag() == kPlaced || !canPick(holder, p)) continue;
    heldHolder = k;
    pick(holder);
    HintFunc();
    return;
  }
}

void FootSurgeryLevelPlay::openCut(eng::Vec2 p) {
  if (!contains(cut, p) || !idle(cut)) return;
  cut->setVisible(false);
  openBone->setVisible(true);
  // The last holder placed may still be sliding to its place: stop it there, or the slide
  // would carry it back over the opened cut.
  for (int k = 1; k <= 2; ++k) {
    holders[k]->stopAllActions();
    holders[k]->setPosition(openHolderPlaces[k]);
  }
  // Stopping the actions above also drops the callback at the end of placeHolder's slide, which
  // would have cleared this.
  heldHolder = 0;
  hints->HideAllHints();
  celebrate(openBone, 0.5f);
  completeStep(0.5f);
}

// The lifted bone is the same sprite with another picture, so removeHardware can still use
// openBone as its tap target.
void FootSurgeryLevelPlay::liftBone(eng::Vec2 p) {
  if (!contains(openBone, p) || !idle(openBone)) return;
  openBone->setTexture("FootSurgery_openBone_2.png");
  hints->HideAllHints();
  celebrate(openBone, 0.5f);
  completeStep(0.5f);
}

void FootSurgeryLevelPlay::removeHardware(eng::Vec2 p) {
  if (!contains(openBone, p) || !idle(openBone)) return;
  for (int k = 1; k <= 2; ++k) holders[k]->runAction(fadeTo(0.5f, 0));
  // The bone, screw holder and screws stay until the holders' half-second fade is over, then
  // vanish together as the closed cut appears, ready for stitching.
  scheduleOnce(
      [this](float) {
        openBone->setVisible(false);
        screwHolder->setVisible(false);
        for (int k = 1; k <= 6; ++k) screws[k]->setVisible(false);
        stitchedCut->setVisible(true);
      },
      "closeCut", 0.5f);
  hints->HideAllHints();
  celebrate(screwHolder, 1.0f);
  completeStep(0.5f);
}

// Each call takes one opacity unit from every spot under the cloth, so overlapping spots fade
// together and a full spot needs 255 calls. The bar works from the sum: with one spot gone and two
// untouched, 510 of 765 is left.
void FootSurgeryLevelPlay::cleanDirt(eng::Vec2 p) {
  clothTool->setPosition(p);
  auto opacitySum = [this] {
    return dirt[1]->getOpacity() + dirt[2]->getOpacity() + dirt[3]->getOpacity();
  };
  for (int k = 1; k <= 3; ++k) {
    eng::Sprite* spot = dirt[k];
    int o = spot->getOpacity();
    if (o <= 0 || !touches(clothTool, spot)) continue;
    spot->setOpacity(o - 1);
    // An opacity of 1 before this call means the spot has just reached 0, so its arrow goes now.
    if (o == 1) hints->HideMultiArrowHint(k);
    gamePanel->setprogressbar(percentDone(opacitySum(), 3 * 255));
    gamePanel->PlaySound("towel_face_clean.mp3", 1.0f);
  }
  if (opacitySum() != 0) return;
  // The drag ends before the fly-off starts; otherwise the finger and the action would both be
  // setting the cloth's position.
  toolHeld = false;
  clothTool->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  hints->HideAllHints();
  celebrate(cut, 0.5f);
  putBarAway();
  completeStep(1.0f);
}

void FootSurgeryLevelPlay::removeBlood(eng::Vec2 p) {
  bloodRemoverTool->setPosition(p);
  placeProbe(p, kRemoverTip);
  // The call that brings the opacity from 1 to 0 still returns inside this branch. The next move
  // finds 0 and ends the step, wherever the tip is then.
  int o = cutBlood->getOpacity();
  if (o > 0) {
    if (!touches(tipProbe, cutBlood)) return;
    cutBlood->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
    return;
  }
  toolHeld = false;
  bloodRemoverTool->setTexture("FootSurgery_BugTool_2.png");
  bloodRemoverTool->runAction(sequence({delay(0.2f), moveBy(0.8f, kOffRight)}));
  hints->HideAllHints();
  celebrate(cut, 0.5f);
  putBarAway();
  completeStep(1.0f);
}

void FootSurgeryLevelPlay::applyOintment(eng::Vec2 p) {
  tubeTool->setPosition(p);
  if (!contains(tubeTool, ointment->getPosition())) return;
  toolHeld = false;
  // The nozzle, at the tube picture's top-left corner, comes to rest on the ointment.
  eng::Size tube = tubeTool->getContentSize();
  // Positions refer to the picture's centre, so the centre is set half a width right of the
  // ointment and half a height below it. A 200 by 100 picture would go 100 right and 50 down.
  eng::Vec2 nozzleOn = ointment->getPosition() + eng::Vec2{tube.width / 2, -tube.height / 2};
  // The three timelines are matched: the tube arrives at 0.5 s, the ointment grows until 2.5 s
  // while the tube rests, then the tube leaves. Ointment and veins both fade from 3 s to 4 s, so
  // the fade runs on past the 3 s given to completeStep.
  tubeTool->runAction(sequence({moveTo(0.5f, nozzleOn), delay(2.0f), moveBy(1.0f, kOffRight)}));
  ointment->runAction(sequence({delay(0.5f), call([this] { gamePanel->PlaySound("tube.mp3"); }),
                                scaleTo(2.0f, 1.0f), delay(0.5f), fadeTo(1.0f, 0)}));
  veins->runAction(sequence({delay(3.0f), fadeTo(1.0f, 0)}));
  hints->HideAllHints();
  celebrate(ointment, 2.0f);
  completeStep(3.0f);
}

void FootSurgeryLevelPlay::giveInjection(eng::Vec2 p) {
  injectionTool->setPosition(p);
  if (!contains(injectionTool, cut->getPosition())) return;
  toolHeld = false;
  // The needle, at the picture's bottom-left corner, comes to rest on the cut.
  eng::Size syringe = injectionTool->getContentSize();
  eng::Vec2 needleOn = cut->getPosition() + eng::Vec2{syringe.width / 2, syringe.height / 2};
  // The slide of 0.5 s, four frames of 0.5 s and the exit of 1 s add up to the 3.5 s passed to
  // completeStep.
  injectionTool->runAction(sequence(
      {moveTo(0.5f, needleOn), call([this] { gamePanel->PlaySound("injection_levels.mp3"); }),
       animate({"FootSurgery_Injection_1.png", "FootSurgery_Injection_2.png",
                "FootSurgery_Injection_3.png", "FootSurgery_Injection_4.png"},
               0.5f, 1),
       moveBy(1.0f, kOffRight)}));
  hints->HideAllHints();
  celebrate(cut, 3.0f);
  completeStep(3.5f);
}

void FootSurgeryLevelPlay::takeXray(eng::Vec2 p) {
  xrayTool->setPosition(p);
  // openBone is still hidden at this step; only its position is used, as the spot to be X-rayed.
  if (!contains(xrayTool, openBone->getPosition())) return;
  toolHeld = false;
  xrayTool->runAction(sequence(
      {moveTo(0.5f, openBone->getPosition()),
       animate({"FootSurgery_XrayTool_1.png", "FootSurgery_XrayTool_2.png"}, 0.5f, 2),
       call([this] { gamePanel->PlaySound("beep.mp3"); }), delay(1.0f), moveBy(1.0f, kOffRight)}));
  celebrate(background, 4.0f);
  hints->HideAllHints();
  completeStep(4.5f);
}

void FootSurgeryLevelPlay::placeHolder(eng::Vec2 p) {
  if (heldHolder < 1 || heldHolder > 2) return;
  eng::Sprite* holder = holders[heldHolder];
  holder->setPosition(p);
  // Either holder is accepted once its picture covers the centre of the cut; it then slides to its
  // own place, so the player need not hit that exactly.
  if (!contains(holder, cut->getPosition())) return;
  toolHeld = false;
  // Tagged before the slide begins, so the holder can't be picked again on its way.
  holder->setTag(kPlaced);
  holder->runAction(sequence({moveTo(0.5f, holderPlaces[heldHolder]), call([this] {
                                // Cleared only when the slide ends, and before HintFunc, so that
                                // the other holder can be picked and hinted at.
                                heldHolder = 0;
                                HintFunc();
                              })}));
  // The first holder placed stops here; the second one completes the step.
  if (!allTagged(holders, 2, kPlaced)) return;
  hints->HideAllHints();
  celebrate(background, 1.0f);
  completeStep(1.0f);
}

void FootSurgeryLevelPlay::placeScrewHolder(eng::Vec2 p) {
  screwHolder->setPosition(p);
  eng::Vec2 place = at(kScrewHolderPoint.x, kScrewHolderPoint.y);
  if (!contains(screwHolder, place)) return;
  toolHeld = false;
  screwHolder->runAction(
      sequence({moveTo(0.5f, place), call([this] { gamePanel->PlaySound("metalhitsound.mp3"); })}));
  celebrate(openBone, 0.5f);
  hints->HideAllHints();
  completeStep(1.0f);
}

// Screws can be driven in any order, and several in one move if the tip touches them together. The
// tag keeps a driven screw from being handled, and its sound played, twice.
void FootSurgeryLevelPlay::driveScrews(eng::Vec2 p) {
  screwDriver->setPosition(p);
  placeProbe(p, kScrewdriverTip);
  for (int k = 1; k <= 6; ++k) {
    eng::Sprite* screw = screws[k];
    if (screw->getTag() == kPlaced || !touches(tipProbe, screw)) continue;
    screw->setTag(kPlaced);
    screw->setTexture("FootSurgery_screw_4.png");
    // Drops the screw from its raised position, (3, 14) off, onto its point.
    screw->setPosition(screwPoints[k]);
    gamePanel->PlaySound("ScrewSound.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (!allTagged(screws, 6, kPlaced)) return;
  toolHeld = false;
  screwDriver->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  hints->HideAllHints();
  celebrate(screwHolder, 1.0f);
  completeStep(1.0f);
}

void FootSurgeryLevelPlay::stitchCut(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStitchPoint);
  int t = stitchedCut->getTag();
  if (t < kAllStitched) {
    // Only the point of the next stitch is tested, so stitches go in order from 1 to 6 and a tip
    // on a later point does nothing.
    if (t < 1 || !tipProbe->getBoundingBox().containsPoint(stitchPoints[t])) return;
    stitchedCut->setTag(t + 1);
    // The picture number equals the new tag: the first stitch moves the tag from 1 to 2 and shows
    // picture 2, the sixth shows picture 7. The step itself ends on the next move after that.
    stitchedCut->setTexture(eng::format("FootSurgery_CutMark_Stitch_%d.png", t + 1));
    gamePanel->PlaySound("Stapler_1.mp3");
    HintFunc();
    return;
  }
  toolHeld = false;
  stitchTool->runAction(sequence({delay(0), moveBy(1.0f, kOffRight)}));
  hints->HideAllHints();
  celebrate(stitchedCut, 1.0f);
  completeStep(1.0f);
}

void FootSurgeryLevelPlay::putOnBandAid(eng::Vec2 p) {
  bandAidTool->setPosition(p);
  eng::Vec2 place = footBandAid->getPosition();
  if (!contains(bandAidTool, place)) return;
  toolHeld = false;
  bandAidTool->runAction(
      sequence({moveTo(0.5f, place), call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  hints->HideAllHints();
  // Matches the half-second slide, so the tool has reached its place when complete swaps it for
  // the bandage on the foot.
  completeStep(0.5f);
}
