/*
 * Plays a foot treatment from a table: kSteps gives each step its tool, textures, hint and the
 * function that a drag or a tap runs. buildPictures creates the sprites these functions work on,
 * so it has to come first. Progress is kept in the sprites themselves, as tags for things done
 * once and as opacity for things that are wiped, burnt or cooled away. The arrow functions and the
 * completion checks read the same tags and opacities back, so a hint points at what is still to
 * do. When its work is finished, a step function calls completeStep with a delay while its closing
 * animations run.
 */
#include "game/levels/leg_palm/leg_palm_doctor_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "game/app/globals.h"
#include "game/levels/level_count.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = LegPalmDoctorPlay;

constexpr int kLevelNumber = 1;
constexpr eng::Vec2 kAdPoint{83, 352};

// Tags record what has been done to a sprite. The blood band-aids use two in turn: 100 when put on
// in step 5, then 10 when torn off in step 6, so a test for 100 no longer matches an aid that has
// been torn off.
constexpr int kPulled = 100;    // splinter tag once pulled out
constexpr int kCovered = 100;   // blood band-aid tag once put on
constexpr int kTornOff = 10;    // blood band-aid tag once torn off
constexpr int kSquashed = 100;  // germ tag once squashed
constexpr int kPutOn = 10;      // final band-aid tag once put on
// A cut starts at tag 1 and gains one per stitch, so three stitches bring it to 1 + 3 = 4.
// Changing the number of stitches means changing this value, the bounds on t and the stitch arrays
// together.
constexpr int kCutClosed = 4;   // cut tag once its three stitches are in

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kTweezersTip{45, 60};
// The nozzle offset places the probe that decides whether the dots are hit; the puff offset below
// only places the particles.
constexpr eng::Vec2 kSprayNozzle{65, 65};
constexpr eng::Vec2 kSprayPuff{50, 55};
// Both parts are negative, so the stapler works to the left of and below the finger, whereas the
// tweezers and the spray work to the right and above.
constexpr eng::Vec2 kStaplePoint{-86, -70};

// Design points the tools settle on.
constexpr eng::Vec2 kCreamPoint{228, 540};
// A design point, so it has to go through at() before it is compared with a touch or used as a
// move target.
constexpr eng::Vec2 kGermViewPoint{272, 484};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> LegPalmDoctorPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::tweezersTool,
     .inUse = "LegPalm_Tweesers_1.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // Undoes what using the tweezers changed: draw order, texture and the carried piece.
           // Clearing pieceInTransit matters most, because mayPick refuses the tweezers while it
           // is not 0.
           l.tweezersTool->setLocalZOrder(0);
           l.tweezersTool->setTexture("LegPalm_Tweesers_panel.png");
           l.pieceInTransit = 0;
         },
     .raise = true,
     .pressOn = &Level::tweezersTool,
     .arrows = &Level::arrowsOnSplinters,
     .drag = &Level::pullSplinters},
    {.tool = &Level::creamTool,
     .inUse = "LegPalm_CreamTool.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           l.creamTool->setLocalZOrder(0);
           l.creamTool->setTexture("LegPalm_CreamTool_Panal.png");
         },
     .raise = true,
     .pressOn = &Level::creamTool,
     .arrowOn = &Level::rashes,
     .drag = &Level::applyCream},
    {.tool = &Level::cottonTool,
     .inUse = "Cotton_Use.png",
     .atRest = "Cotton_Panal.png",
     .raise = true,
     .bar = true,
     .pressOn = &Level::cottonTool,
     .arrowOn = &Level::rashes,
     .drag = &Level::wipeRash},
    {.tool = &Level::sprayTool,
     .inUse = "HandFront_Spray.png",
     .atRest = "HandFront_Spray_Panal.png",
     .bar = true,
     .pressOn = &Level::sprayTool,
     .arrowOn = &Level::dots,
     .drag = &Level::sprayDots},
    {.tool = &Level::bandAidTool,
     .inUse = "BackHand_BandAidUse.png",
     .atRest = "BackHand_BandAidPanal.png",
     .pressOn = &Level::bandAidTool,
     .arrows = &Level::arrowsOnBloodSpots,
     .drag = &Level::coverBloodSpots},
    {.arrows = &Level::arrowsOnBloodBandAids, .tap = &Level::tearOffBandAids, .hintAfter = 1},
    {.tool = &Level::laserTool,
     .inUse = "Hand_LaserTool.png",
     .atHome =
         [](Level& l, eng::Sprite*) {
           // The counterpart of laserOn, which starts the particles on the pick; without this stop
           // the beam would go on after the laser is back on the tray.
           l.laserParticle->stopSystem();
           l.laserTool->setTexture("Hand_LaserToolPanal.png");
         },
     .bar = true,
     .pressOn = &Level::laserTool,
     .arrows = &Level::arrowsOnPimples,
     .drag = &Level::burnPimples,
     .onPick = &Level::laserOn},
    {.tool = &Level::iceTool,
     .bar = true,
     .pressOn = &Level::iceTool,
     .arrows = &Level::arrowsOnSwollenToes,
     .drag = &Level::coolSwollenToes},
    {.tool = &Level::magnifierTool, .drag = &Level::searchForGerms},  // no hint
    {.arrows = &Level::arrowsOnGerms, .tap = &Level::squashGerms, .hintAfter = 1},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowsOnStitches,
     .drag = &Level::stapleCuts,
     .stopOnRelease = true},  // cut a stapling short
    {.tool = &Level::bandageTool,
     .inUse = "FootSurgery_bandAid_use.png",
     .atRest = "FootSurgery_bandAid_Panal.png",
     .pressOn = &Level::bandageTool,
     .arrows = &Level::arrowsOnBandAids,
     .drag = &Level::putOnBandAids},
    {.prepare = &Level::showNextButton},  // done
};

eng::Scene* LegPalmDoctorPlay::createScene() {
  return sceneOf<LegPalmDoctorPlay>();
}

eng::SceneGroups LegPalmDoctorPlay::sceneGroups() {
  return levelGroups(kLevelNumber);
}

LegPalmDoctorPlay* LegPalmDoctorPlay::create() {
  return made<LegPalmDoctorPlay>(
      {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .last = isLastLevel(kLevelNumber)});
}

// ---------------------------------------------------------------------------------------------
// Building

void LegPalmDoctorPlay::buildPictures() {
  // These pictures come first so that the body parts and tools are added after them. The character
  // row names no texture because chooseCharacter supplies it.
  const Row scenePictures[] = {
      {&background, "background", "HandDoctorPlay_Bg.png", {384, 512}},
      {&character, "character", "", {592, 499}},
      {&eyesClosed, "eyesClosed", "LegPalm_eyeclose.png", {592, 499}},
      {&expression, "expression", "LegPalm_sad.png", {592, 499}},
      {&woodBackground, "woodBackground", "LegPalm_woodBg.png", {384, 512}},
      {&leg, "leg", "LegPalm_Log.png", {279, 582}},
  };
  addRows(scenePictures);
  // Needs leg and character to exist, so it can only follow the addRows call above.
  chooseCharacter();

  constexpr float kAxes = -1;  // the layout factors on both axes
  // Row order matters where pictures overlap: each blood spot precedes its band-aid, and the
  // splinters come after the spots they stick in. Both cuts have to start with tag 1, since
  // stapleCuts reads the tag as the index of the next stitch and skips a cut whose tag is below 1.
  // The cream patch starts at scale 0 and is grown by applyCream.
  const Row bodyAndTools[] = {
      {&swollenFingers[1], "swollenFingers[1]", "Leg_Palm_Finger_Swolen_1.png", {278, 844}},
      {&swollenFingers[2], "swollenFingers[2]", "Leg_Palm_Finger_Swolen_2.png", {204, 837}},
      {&swollenFingers[3], "swollenFingers[3]", "Leg_Palm_Finger_Swolen_3.png", {90, 713}},
      {&pimples[1], "pimples[1]", "LegPalm_Pimple.png", {171, 695}},
      {&pimples[2], "pimples[2]", "LegPalm_Pimple.png", {258, 391}},
      {&rashes, "rashes", "LegPalm_rashes.png", {236, 641}},
      {&creamPatch, "creamPatch", "LegPalm_Cream.png", {236, 641}, 0},
      {&dots, "dots", "LegPalm_Dots.png", {232, 449}},
      {&cuts[1], "cuts[1]", "LegPalm_Cut.png", {328, 382}, kAxes, true, 1},
      {&stitches[1][1], "stitches[1][1]", "Leg_palm_stiches.png", {328, 411}, kAxes, false},
      {&stitches[1][2], "stitches[1][2]", "Leg_palm_stiches.png", {327, 382}, kAxes, false},
      {&stitches[1][3], "stitches[1][3]", "Leg_palm_stiches.png", {327, 355}, kAxes, false},
      {&cuts[2], "cuts[2]", "LegPalm_Cut.png", {312, 609}, kAxes, true, 1, 0, 30},
      {&stitches[2][1],
       "stitches[2][1]",
       "Leg_palm_stiches.png",
       {328, 637},
       kAxes,
       false,
       -1,
       0,
       30},
      {&stitches[2][2],
       "stitches[2][2]",
       "Leg_palm_stiches.png",
       {311, 610},
       kAxes,
       false,
       -1,
       0,
       30},
      {&stitches[2][3],
       "stitches[2][3]",
       "Leg_palm_stiches.png",
       {295, 585},
       kAxes,
       false,
       -1,
       0,
       30},
      {&bloodSpots[1], "bloodSpots[1]", "LegPalm_GlassPieces_Blood_1.png", {160, 605}},
      {&bloodBandAids[1], "bloodBandAids[1]", "BackHand_BandAidUse.png", {160, 605}, kAxes, false},
      {&bloodSpots[2], "bloodSpots[2]", "LegPalm_GlassPieces_Blood_1.png", {265, 519}},
      {&bloodBandAids[2], "bloodBandAids[2]", "BackHand_BandAidUse.png", {265, 519}, kAxes, false},
      {&splinters[1], "splinters[1]", "LegPalm_GlassPieces.png", {159, 602}},
      {&splinters[2], "splinters[2]", "LegPalm_WoodPieces.png", {310, 705}},
      {&splinters[3],
       "splinters[3]",
       "LegPalm_GlassPieces.png",
       {286, 516},
       kAxes,
       true,
       -1,
       0,
       0,
       true},
      {&splinters[4],
       "splinters[4]",
       "LegPalm_WoodPieces.png",
       {302, 460},
       kAxes,
       true,
       -1,
       0,
       0,
       true},
      {&bandAids[1], "bandAids[1]", "LegPalm_BandAid_1.png", {241, 586}, kAxes, false},
      {&bandAids[2], "bandAids[2]", "LegPalm_BandAid_2.png", {306, 367}, kAxes, false},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      // The tools wait on the tray at scale 0 until PlayFunc presents them.
      {&tweezersTool, "tweezersTool", "LegPalm_Tweesers_panel.png", {414, 145}, 0},
      {&creamTool, "creamTool", "LegPalm_CreamTool_Panal.png", {414, 145}, 0},
      {&cottonTool, "cottonTool", "Cotton_Panal.png", {414, 145}, 0},
      {&sprayTool, "sprayTool", "HandFront_Spray_Panal.png", {414, 165}, 0},
      {&bandAidTool, "bandAidTool", "BackHand_BandAidPanal.png", {402, 139}, 0},
      {&laserTool, "laserTool", "Hand_LaserToolPanal.png", {384, 130}, 0},
      {&iceTool, "iceTool", "LegNail_IceTool.png", {384, 130}, 0},
      {&magnifierTool, "magnifierTool", "LegPalm_Megnifier_Tool.png", {384, 130}, 0},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 130}, 0},
      {&bandageTool, "bandageTool", "ArmDoctor_Bandage_Panal.png", {384, 130}, 0},
  };
  addRows(bodyAndTools);
  // Each band-aid over the blood sits 10 layer units right of its spot.
  for (int k = 1; k <= 2; ++k)
    bloodBandAids[k]->setPosition(bloodSpots[k]->getPosition() + eng::Vec2{10, 0});
  // Copied from the sprites once addRows has placed them, so the hint arrows and the stapling test
  // use the very spots where the stitches will appear. Index 0 is left unused in both dimensions.
  for (int n = 1; n <= 2; ++n)
    for (int t = 1; t <= 3; ++t) stitchPoints[n][t] = stitches[n][t]->getPosition();

  sprayParticle = addSprayParticle();

  laserParticle = addLaserParticle();

  // One probe serves the tweezers, the spray and the stapler. Each of them moves it to its own
  // working tip with placeProbe before testing for a hit, so its starting position here has no
  // effect on them.
  addTipProbe({384, 500});

  germLayer = eng::Layer::create();
  germLayer->setName("germLayer");
  // At the origin and at scale 1, the layer's coordinates match those of the level, which lets
  // squashGerms compare a touch with the germs directly.
  germLayer->setPosition({0, 0});
  // Scale 0 keeps the whole magnified view out of sight. searchForGerms grows it to 1 and
  // squashGerms shrinks it back to 0.
  germLayer->setScale(0);
  addChild(germLayer, 20);

  const Row germView[] = {
      {&germBackground, "germBackground", "LegPalm_Germs_bg.png", {384, 512}},
      {&germs[1], "germs[1]", "Germs_1_1.png", {490, 364}},
      {&germs[2], "germs[2]", "Germs_2_1.png", {299, 343}},
      {&germs[3], "germs[3]", "Germs_3_1.png", {229, 494}},
      {&germs[4], "germs[4]", "Germs_4_1.png", {338, 631}},
      {&germs[5], "germs[5]", "Germs_5_1.png", {523, 563}},
  };
  // Each row is copied because its parent has to be set to germLayer, and the table is const.
  for (Row row : germView) {
    row.parent = germLayer;
    addRow(row);
  }

  startBlink();
}

// Swaps the leg and character textures together so that they match. With any value other than 1 or
// 2, both sprites keep what their rows gave them.
void LegPalmDoctorPlay::chooseCharacter() {
  if (whichCharSelected == 2) {
    leg->setTexture("leg_girl.png");
    character->setTexture("LegPalm_girl.png");
  } else if (whichCharSelected == 1) {
    leg->setTexture("leg_boy.png");
    character->setTexture("LegPalm_boy.png");
  }
}

void LegPalmDoctorPlay::startBlink() {
  // One cycle lasts 5.5 seconds: the closed eyes are hidden for 5 and shown over the face for 0.5.
  // The action never ends by itself.
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void LegPalmDoctorPlay::arrowsOnSplinters() {
  // The arrow number is the splinter's own index, so arrows keep their numbers as pieces
  // disappear. With splinter 2 pulled, arrows 1, 3 and 4 are shown.
  for (int k = 1; k <= 4; ++k)
    if (splinters[k]->getTag() != kPulled)
      hints->ShowMultiArrowHint(k, splinters[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnBloodSpots() {
  // Goes by visibility, not by tag. coverBloodSpots sets the tag at once but shows the aid half a
  // second later, when the tool has reached the spot.
  for (int k = 1; k <= 2; ++k)
    if (!bloodBandAids[k]->isVisible())
      hints->ShowMultiArrowHint(k, bloodBandAids[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnBloodBandAids() {
  for (int k = 1; k <= 2; ++k)
    if (bloodBandAids[k]->getTag() != kTornOff)
      hints->ShowMultiArrowHint(k, bloodBandAids[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnPimples() {
  // Pimples carry no tag; opacity 0 is what marks one as burnt away.
  for (int k = 1; k <= 2; ++k)
    if (pimples[k]->getOpacity() != 0) hints->ShowMultiArrowHint(k, pimples[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnSwollenToes() {
  for (int k = 1; k <= 3; ++k)
    if (swollenFingers[k]->getOpacity() != 0)
      hints->ShowMultiArrowHint(k, swollenFingers[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnGerms() {
  for (int k = 1; k <= 5; ++k)
    if (germs[k]->getTag() != kSquashed) hints->ShowMultiArrowHint(k, germs[k]->getPosition());
}

void LegPalmDoctorPlay::arrowsOnStitches() {
  // Shows at most one arrow per cut, numbered by the cut and placed at its next stitch. A closed
  // cut has tag 4, which would index past stitchPoints[n][3], so the range test has to come before
  // the lookup.
  for (int n = 1; n <= 2; ++n) {
    int t = cuts[n]->getTag();
    if (t >= 1 && t <= 3) hints->ShowMultiArrowHint(n, stitchPoints[n][t]);
  }
}

void LegPalmDoctorPlay::arrowsOnBandAids() {
  for (int k = 1; k <= 2; ++k)
    if (bandAids[k]->getTag() != kPutOn) hints->ShowMultiArrowHint(k, bandAids[k]->getPosition());
}

// ---------------------------------------------------------------------------------------------
// Touches

bool LegPalmDoctorPlay::mayPick(const eng::Sprite* tool) const {
  // Only the tweezers can be refused. While they carry a splinter away they are moved by an
  // action, and a pick at that moment would set the finger against the animation.
  return tool != tweezersTool || pieceInTransit == 0;
}

void LegPalmDoctorPlay::laserOn(eng::Vec2 p) {
  // The beam is aimed before the particles restart, so that they start out from the new touch and
  // not from where the laser was last used.
  aimLaser(p, laserTool, laserParticle);
  laserParticle->resetSystem();
}

// Each tap may tear off an aid under the finger. The tag changes at once while the fade takes half
// a second, so a second tap during the fade does not replay the sound.
void LegPalmDoctorPlay::tearOffBandAids(eng::Vec2 p) {
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* aid = bloodBandAids[k];
    if (!contains(aid, p) || aid->getTag() == kTornOff) continue;
    aid->setTag(kTornOff);
    aid->runAction(fadeTo(0.5f, 0));
    gamePanel->PlaySound("paperrip.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (allTagged(bloodBandAids, 2, kTornOff)) {
    hints->HideAllHints();
    celebrate(leg, 0.5f);
    completeStep(0.5f);
  }
}

// A squashed germ stays in view with its second picture, whose file name is built from the index:
// germ 3 changes to Germs_3_2.png. The tag keeps it from being counted or heard twice.
void LegPalmDoctorPlay::squashGerms(eng::Vec2 p) {
  for (int k = 1; k <= 5; ++k) {
    eng::Sprite* germ = germs[k];
    if (!contains(germ, p) || germ->getTag() == kSquashed) continue;
    germ->setTag(kSquashed);
    germ->setTexture(eng::format("Germs_%d_2.png", k));
    gamePanel->PlaySound("tube.mp3");
    hints->HideMultiArrowHint(k);
  }
  if (allTagged(germs, 5, kSquashed)) {
    toolHeld = false;
    hints->HideAllHints();
    // The view waits 0.5 seconds and shrinks for 1.0, which adds up to the 1.5 seconds given to
    // completeStep below. Change these together, or the next step begins while the germs still
    // cover the foot.
    germLayer->runAction(sequence({delay(0.5f), scaleTo(1.0f, 0)}));
    celebrate(background, 0);
    completeStep(1.5f);
  }
}

// The tweezers follow the finger, but the hit is tested at their tip through the probe. A hit
// takes the tool out of the player's hand, marks the splinter as pulled and lets an animation
// carry it off.
void LegPalmDoctorPlay::pullSplinters(eng::Vec2 p) {
  tweezersTool->setPosition(p);
  placeProbe(p, kTweezersTip);
  for (int k = 1; k <= 4; ++k) {
    eng::Sprite* piece = splinters[k];
    if (piece->getTag() == kPulled || !touches(tipProbe, piece)) continue;
    toolHeld = false;
    hints->HideAllHints();
    // Blocks picking through mayPick until droppedOff clears it, 1.3 seconds later (0.3 waiting
    // and 1.0 moving).
    pieceInTransit = k;
    piece->setTag(kPulled);
    piece->setVisible(false);
    gamePanel->PlaySound("Pluck.mp3");
    // Odd splinters are glass and even ones are wood, so the parity picks the picture of the
    // tweezers holding the right material. A new splinter has to keep to this numbering.
    tweezersTool->setTexture(k % 2 == 1 ? "LegPalm_Tweesers_3.png" : "LegPalm_Tweesers_2.png");
    if (!allTagged(splinters, 4, kPulled)) {
      auto droppedOff = [this] {
        tweezersTool->setTexture("LegPalm_Tweesers_panel.png");
        pieceInTransit = 0;
        scheduleHint(0.5f);
      };
      // After the move to the left the tool is scaled to 0, so the texture change and the jump
      // back to toolHome are not seen; it then grows again on the tray. Calling droppedOff after
      // the shrink is what hides the switch to the panel picture.
      tweezersTool->runAction(
          sequence({delay(0.3f), moveBy(1.0f, {-500, 0}), scaleTo(0, 0), call(droppedOff),
                    jumpTo(0, toolHome, 0, 1), scaleTo(0.5f, 1.0f)}));
    } else {
      tweezersTool->runAction(sequence({delay(0.3f), moveBy(1.0f, {-700, 0})}));
      hints->HideAllHints();
      celebrate(leg, 0.5f);
      completeStep(1.0f);
    }
  }
}

// Acts once, when the tool's box covers the centre of the patch. From then on animations do the
// rest and the player no longer holds the tool.
void LegPalmDoctorPlay::applyCream(eng::Vec2 p) {
  creamTool->setPosition(p);
  if (!contains(creamTool, creamPatch->getPosition())) return;
  toolHeld = false;
  // The two sequences run side by side. The tube reaches its point at 0.5 seconds, the patch grows
  // from 0.5 to 2.0 and then takes its spread picture, and the tube leaves at 2.5, which is also
  // the delay of the celebration and of the step's completion.
  creamTool->runAction(sequence(
      {moveTo(0.5f, at(kCreamPoint.x, kCreamPoint.y)), delay(2.0f), moveBy(1.0f, {-768, 0})}));
  creamPatch->runAction(sequence(
      {delay(0.5f), call([this] { gamePanel->PlaySound("glue.mp3"); }), scaleTo(1.5f, 1.0f),
       call([this] { creamPatch->setTexture("LegPalm_CreamSpered.png"); })}));
  hints->HideAllHints();
  celebrate(rashes, 2.5f);
  completeStep(2.5f);
}

// Each move that touches the rash lowers its opacity by 1, so wiping from 255 to 0 takes 255 such
// moves. The step ends on the next move after that, which finds 0 and needs no contact. A move
// that misses while opacity is left changes nothing but the tool's position.
void LegPalmDoctorPlay::wipeRash(eng::Vec2 p) {
  cottonTool->setPosition(p);
  int o = rashes->getOpacity();
  if (touches(cottonTool, rashes) && o > 0) {
    rashes->setOpacity(o - 1);
    // The cream takes the rash's value and not its own minus one, so both fade in step and reach 0
    // together.
    creamPatch->setOpacity(o - 1);
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  } else if (o == 0) {
    hints->HideAllHints();
    creamPatch->setOpacity(0);
    toolHeld = false;
    cottonTool->setTexture("Cotton_UseBlood.png");
    // Full-screen pictures are centred at x 384, so 768 is a whole design width and takes the tool
    // out on the left.
    cottonTool->runAction(easeBackIn(moveBy(1.0f, {-768, 0})));
    putBarAway();
    completeStep(1.0f);
    celebrate(rashes, 1.0f);
  }
}

void LegPalmDoctorPlay::sprayDots(eng::Vec2 p) {
  sprayTool->setPosition(p);
  placeProbe(p, kSprayNozzle);
  sprayParticle->setPosition(p + kSprayPuff);
  int o = dots->getOpacity();
  if (touches(tipProbe, dots) && o > 0) {
    dots->setOpacity(o - 1);
    // The one-second delay action serves as a timer: while it runs the tool is not idle. Only the
    // puff is held back by it; the dots go on fading with each move that touches them.
    if (idle(sprayTool)) {
      sprayTool->runAction(delay(1.0f));  // the puff restarts at most once a second
      sprayParticle->resetSystem();
    }
    gamePanel->setprogressbar(percentDone(o - 1, 255));
    gamePanel->PlaySound("spraySound.mp3", 1.0f);
  } else if (o == 0) {
    hints->HideAllHints();
    toolHeld = false;
    sprayTool->runAction(sequence({delay(0.2f), moveBy(0.8f, {-768, 0})}));
    putBarAway();
    celebrate(dots, 1.0f);
    completeStep(1.0f);
  }
}

// Covers a spot when the tool's box holds the position of its hidden band-aid. The tag is set at
// once to stop a second hit, while the aid appears and the blood disappears after 0.5 seconds,
// just as the tool arrives and shrinks to 0.
void LegPalmDoctorPlay::coverBloodSpots(eng::Vec2 p) {
  bandAidTool->setPosition(p);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* aid = bloodBandAids[k];
    if (!contains(bandAidTool, aid->getPosition()) || aid->getTag() == kCovered) continue;
    toolHeld = false;
    hints->HideMultiArrowHint(k);
    aid->setTag(kCovered);
    bandAidTool->runAction(sequence({moveTo(0.5f, aid->getPosition()), scaleTo(0, 0)}));
    aid->runAction(sequence({delay(0.5f), show()}));
    gamePanel->PlaySound("bandAidsound.mp3");
    bloodSpots[k]->runAction(sequence({delay(0.5f), hide()}));
    if (allTagged(bloodBandAids, 2, kCovered)) {
      celebrate(leg, 1.0f);
      completeStep(1.0f);
    } else {
      // Runs beside the sequence started above. It waits the same 0.5 seconds, so the move home
      // and the texture change happen once the tool has shrunk, and then a fresh band-aid grows on
      // the tray.
      bandAidTool->runAction(sequence({delay(0.5f), moveTo(0, toolHome), call([this] {
                                         bandAidTool->setTexture("BackHand_BandAidPanal.png");
                                       }),
                                       scaleTo(0.5f, 1.0f)}));
    }
  }
}

// burnWithLaser does the work on the two pimples and returns true when the step can end; until
// then each move stops at this first line.
void LegPalmDoctorPlay::burnPimples(eng::Vec2 p) {
  if (!burnWithLaser(p, laserTool, laserParticle, pimples, 2)) return;
  completeStep(1.0f);
  celebrate(leg, 1.0f);
}

void LegPalmDoctorPlay::coolSwollenToes(eng::Vec2 p) {
  iceTool->setPosition(p);
  auto opacitySum = [this] {
    return swollenFingers[1]->getOpacity() + swollenFingers[2]->getOpacity() +
           swollenFingers[3]->getOpacity();
  };
  // Toes are handled separately, so one move can cool each toe whose centre lies under the ice. A
  // toe's arrow goes on the first move that finds it already at 0.
  for (int k = 1; k <= 3; ++k) {
    eng::Sprite* toe = swollenFingers[k];
    int o = toe->getOpacity();
    if (contains(iceTool, toe->getPosition()) && o > 0) {
      // 255 is 85 times 3, so the opacity lands exactly on 0. An amount that does not divide 255
      // would go below 0 on the last subtraction and upset the tests for 0.
      toe->setOpacity(o - 3);
      gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
      // 765 is three toes at 255 each. With one toe fully cooled the sum is 510, which puts the
      // bar a third of the way.
      gamePanel->setprogressbar(percentDone(opacitySum(), 765));
    } else if (o == 0) {
      hints->HideMultiArrowHint(k);
    }
  }
  if (opacitySum() == 0) {
    toolHeld = false;
    hints->HideAllHints();
    iceTool->runAction(sequence({delay(0.2f), moveBy(1.0f, {-768, 0})}));
    putBarAway();
    completeStep(1.0f);
    celebrate(leg, 1.0f);
  }
}

void LegPalmDoctorPlay::searchForGerms(eng::Vec2 p) {
  magnifierTool->setPosition(p);
  eng::Vec2 view = at(kGermViewPoint.x, kGermViewPoint.y);
  if (!contains(magnifierTool, view)) return;
  toolHeld = false;
  // The magnifier moves for 0.5 seconds and rests for 0.5 before it hides. The germ view grows
  // during that second half and is at full size at 1.0, when the step completes.
  magnifierTool->runAction(sequence({moveTo(0.5f, view), delay(0.5f), hide()}));
  germLayer->runAction(sequence({delay(0.5f), scaleTo(0.5f, 1.0f)}));
  gamePanel->PlaySound("toolOnPlace.mp3");
  completeStep(1.0f);
}

// Each cut is closed in a fixed order, because only the point that its tag names is tested. Cut 1
// goes from tag 1 to 2, 3 and 4 as its stitches at design heights 411, 382 and 355 appear.
void LegPalmDoctorPlay::stapleCuts(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStaplePoint);
  for (int n = 1; n <= 2; ++n) {
    int t = cuts[n]->getTag();
    if (t < 1 || t > 3) continue;  // closed: there is no stitch point t
    // The animation started below makes the tool busy for 2 frames of 0.25 seconds, so at most one
    // staple goes in per half second, and a single move cannot staple both cuts.
    if (!contains(tipProbe, stitchPoints[n][t]) || !idle(stitchTool)) continue;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    stitches[n][t]->setVisible(true);
    cuts[n]->setTag(t + 1);
    gamePanel->PlaySound("Stapler_1.mp3");
    // Has to follow the new tag: arrowsOnStitches reads it to move the cut's arrow on to the next
    // stitch.
    HintFunc();
  }
  if (cuts[1]->getTag() == kCutClosed && cuts[2]->getTag() == kCutClosed) {
    hints->HideAllHints();
    toolHeld = false;
    stitchTool->runAction(sequence({delay(0), moveBy(1.0f, {-768, 0})}));
    celebrate(leg, 1.0f);
    completeStep(1.0f);
  }
}

// Works like coverBloodSpots, with the tag set at once and the aid shown 0.5 seconds later. The
// hints are refreshed in that later callback, and by then the tag already leaves this aid out of
// the arrows.
void LegPalmDoctorPlay::putOnBandAids(eng::Vec2 p) {
  bandageTool->setPosition(p);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* aid = bandAids[k];
    if (!contains(bandageTool, aid->getPosition()) || aid->getTag() == kPutOn) continue;
    toolHeld = false;
    aid->setTag(kPutOn);
    bandageTool->runAction(sequence({moveTo(0.5f, aid->getPosition()), scaleTo(0, 0)}));
    aid->runAction(sequence({delay(0.5f), call([this] {
                               gamePanel->PlaySound("bandAidsound.mp3");
                               HintFunc();
                             }),
                             show()}));
    if (allTagged(bandAids, 2, kPutOn)) {
      celebrate(background, 1.0f, true);
      completeStep(0.5f);
    } else {
      // Waits out the 0.5-second move onto the aid, then jumps home at scale 0, so that the player
      // sees only a new bandage popping up on the tray. The ease makes it overshoot full size
      // slightly before it settles.
      bandageTool->runAction(sequence({delay(0.5f), jumpTo(0, toolHome, 0, 1), call([this] {
                                         bandageTool->setTexture("ArmDoctor_Bandage_Panal.png");
                                       }),
                                       easeBackOut(scaleTo(1.0f, 1.0f))}));
    }
  }
}
