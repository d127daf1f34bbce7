/*
 * Plays the first scene of the hand level as a table of steps: a row of kSteps names the tool, its
 * pictures, its hints and the functions to run. While a tool is held, the row's drag function puts
 * it under the finger, tests the targets and marks those it has treated. Progress is kept in the
 * sprites themselves, as tags and opacities, and the arrow functions read the same marks. When the
 * last target is marked, completeStep is called. The splinter and band-aid steps share heldIndex,
 * and the final row changes to the front scene.
 */
#include "game/levels/hand_doctor/hand_doctor_back_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"
#include "game/levels/hand_doctor/hand_doctor_front_play.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = HandDoctorBackPlay;

constexpr int kLevelNumber = 6;
// The icon ad: its frame sits 10 below this point (83, 786), the native icon on it.
constexpr eng::Vec2 kAdPoint{83, 796};

constexpr int kPlucked = 100;    // glass splinter tag once plucked out
constexpr int kTapped = 100;     // germ tag once tapped
// The tag starts at 1 because it also numbers the picture, so three staples bring it to 1 + 3 = 4.
constexpr int kCutClosed = 4;    // cut tag once its three staples are in
constexpr int kCovered = 100;    // band-aid (sprite and tool) tag once placed
// Any other opacity counts as sprayed, so sprayWounds can mark a wound at once by moving it off
// 255.
constexpr int kUnsprayed = 255;  // a wound's opacity until the spray reaches it

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kPluckerTip{45, 60};
constexpr eng::Vec2 kSprayNozzle{65, 65};
constexpr eng::Vec2 kSprayPuff{50, 55};
constexpr eng::Vec2 kStaplePoint{-86, -70};
// The band-aid tools sit this far left and right of the middle one (layer units).
constexpr float kBandAidSpacing = 150;

// The node's box has grown past a point and holds p: a node at scale 0 takes no touch.
bool hitsShownBox(const eng::Node* n, eng::Vec2 p) {
  eng::Rect box = n->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
const TreatmentLevel::StepRow<Level> HandDoctorBackPlay::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::pluckerTool,
     .inUse = "HandBack_Plucker_Use.png",
     .atHome =
         [](Level& l, eng::Sprite* tool) {
           tool->setLocalZOrder(0);
           tool->setTexture("HandBack_Plucker_Panal.png");
           l.heldIndex = 0;
         },
     .pressOn = &Level::pluckerTool,
     .arrows = &Level::arrowsOnSplinters,
     .drag = &Level::pluckSplinters},
    // The burn keeps glowing where the beam left it until the laser is picked again.
    {.tool = &Level::laserTool,
     .inUse = "Hand_LaserTool.png",
     .atRest = "Hand_LaserToolPanal.png",
     .bar = true,
     .pressOn = &Level::laserTool,
     .arrows = &Level::arrowsOnPimples,
     .drag = &Level::burnPimples,
     .onPick = &Level::laserOn},
    {.tool = &Level::sprayTool,
     .inUse = "HandFront_Spray.png",
     .atRest = "HandFront_Spray_Panal.png",
     .pressOn = &Level::sprayTool,
     .arrows = &Level::arrowsOnWounds,
     .drag = &Level::sprayWounds},
    {.idleArrows = &Level::arrowsOnGerms, .tap = &Level::tapGerms, .hintAfter = 1},
    {.tool = &Level::stitchTool,
     .inUse = "ArmDoctor_StitichTool_1.png",
     .atRest = "ArmDoctor_StitichTool_panel.png",
     .pressOn = &Level::stitchTool,
     .arrows = &Level::arrowsOnCuts,
     .drag = &Level::stapleCuts},
    {.inUse = "BackHand_BandAidUse.png",  // the three band-aid tools, picked by heldIndex
     .atHome =
         [](Level& l, eng::Sprite* tool) {
           // pickBandAid refuses every tool while heldIndex is not 0, so clearing it on arrival is
           // what lets the next one be taken. The z order undoes the 2 given on picking.
           tool->setLocalZOrder(0);
           tool->setTexture("BackHand_BandAidPanal.png");
           l.heldIndex = 0;
         },
     .arrows = &Level::arrowsOnBandAids,
     .idleArrows = &Level::arrowsOnBandAidTools,
     .drag = &Level::coverCuts,
     .tap = &Level::pickBandAid,
     .held = &Level::bandAidInHand,
     .prepare = &Level::bringInBandAids,
     .hintAfter = 1},
    {.prepare = &Level::handOver},  // on to the front of the hand
};

eng::Scene* HandDoctorBackPlay::createScene() {
  return sceneOf<HandDoctorBackPlay>();
}

eng::SceneGroups HandDoctorBackPlay::sceneGroups() {
  return levelGroups(kLevelNumber, "handback");
}

HandDoctorBackPlay* HandDoctorBackPlay::create() {
  return made<HandDoctorBackPlay>({.levelNumber = kLevelNumber, .adPoint = kAdPoint});
}

// ---------------------------------------------------------------------------------------------
// Building

void HandDoctorBackPlay::buildPictures() {
  constexpr float kAxes = -1;  // the layout factors on both axes
  constexpr float kGermScale = 0.8f;
  // A splinter repeats the point of its wound, and a band-aid the point and last value of its cut,
  // so they must be changed in pairs: cut 2 and band-aid 2 both stand at (386, 409) with -30.
  const Row pictures[] = {
      {&background, "background", "HandDoctorPlay_Bg.png", {384, 512}},
      {&character, "character", "", {92, 393}},
      {&eyesClosed, "eyesClosed", "HandDoc_eyeblink.png", {92, 393}},
      {&expression, "expression", "HandDoc_Exp_2.png", {92, 393}},
      {&handImage, "handImage", "BackHandImage.png", {433, 487}},
      {&glassWounds[1], "glassWounds[1]", "HandBack_GlassInjury.png", {376, 522}},
      {&glassPieces[1], "glassPieces[1]", "HandBack_Glass.png", {376, 522}, kAxes, true, 0},
      {&glassWounds[2],
       "glassWounds[2]",
       "HandBack_GlassInjury.png",
       {545, 342},
       kAxes,
       true,
       -1,
       0,
       0,
       true},
      {&glassPieces[2],
       "glassPieces[2]",
       "HandBack_Glass.png",
       {545, 342},
       kAxes,
       true,
       0,
       0,
       0,
       true},
      {&pimples[1], "pimples[1]", "HandBack_pimple.png", {370, 618}},
      {&pimples[2], "pimples[2]", "HandBack_pimple.png", {487, 793}},
      {&pimples[3], "pimples[3]", "HandBack_pimple.png", {567, 651}},
      {&germs[1], "germs[1]", "Germs_1_1.png", {458, 305}, kGermScale, true, 0},
      {&germs[2], "germs[2]", "Germs_2_1.png", {463, 614}, kGermScale, true, 0},
      {&germs[3], "germs[3]", "Germs_3_1.png", {322, 415}, kGermScale, true, 0},
      {&germs[4], "germs[4]", "Germs_4_1.png", {592, 722}, kGermScale, true, 0},
      {&germs[5], "germs[5]", "Germs_5_1.png", {558, 496}, kGermScale, true, 0},
      {&cutStitches[1], "cutStitches[1]", "HandBack_StitchCut_1.png", {450, 515}, kAxes, true, 1},
      {&bandAids[1], "bandAids[1]", "BackHand_BandAidUse.png", {450, 515}, kAxes, false, 0},
      {&cutStitches[2],
       "cutStitches[2]",
       "HandBack_StitchCut_1.png",
       {386, 409},
       kAxes,
       true,
       1,
       0,
       -30},
      {&bandAids[2], "bandAids[2]", "BackHand_BandAidUse.png", {386, 409}, kAxes, false, 0, 0, -30},
      {&cutStitches[3],
       "cutStitches[3]",
       "HandBack_StitchCut_1.png",
       {528, 412},
       kAxes,
       true,
       1,
       0,
       70},
      {&bandAids[3], "bandAids[3]", "BackHand_BandAidUse.png", {528, 412}, kAxes, false, 0, 0, 70},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      // The tools wait on the tray at scale 0 until PlayFunc presents them.
      {&pluckerTool, "pluckerTool", "HandBack_Plucker_Panal.png", {384, 130}, 0},
      {&laserTool, "laserTool", "Hand_LaserToolPanal.png", {384, 130}, 0},
      {&sprayTool, "sprayTool", "HandFront_Spray_Panal.png", {384, 130}, 0},
      {&stitchTool, "stitchTool", "ArmDoctor_StitichTool_panel.png", {384, 130}, 0},
      {&bandAidTools[1], "bandAidTools[1]", "BackHand_BandAidPanal.png", {384, 150}, 0, true, 0},
      {&bandAidTools[2], "bandAidTools[2]", "BackHand_BandAidPanal.png", {384, 150}, 0, true, 0},
      {&bandAidTools[3], "bandAidTools[3]", "BackHand_BandAidPanal.png", {384, 150}, 0, true, 0},
  };
  // The rows come first: chooseCharacter, the loop below and startBlink use members that are null
  // until the rows are added.
  addRows(pictures);
  chooseCharacter();
  // k - 2 gives -1, 0 and 1, so tool 1 goes 150 to the left, tool 2 stays and tool 3 goes 150 to
  // the right. Without this the three would lie on one spot, as their rows share a position.
  for (int k = 1; k <= 3; ++k)
    bandAidTools[k]->setPosition(bandAidTools[k]->getPosition() +
                                 eng::Vec2{kBandAidSpacing * static_cast<float>(k - 2), 0});

  sprayParticle = addSprayParticle();

  laserParticle = addLaserParticle();

  // The tip is twice the probe picture's size on each axis.
  addTipProbe({384, 500})->setScale(2 * layoutScaleX, 2 * layoutScaleY);

  startBlink();
}

void HandDoctorBackPlay::chooseCharacter() {
  character->setTexture(whichCharSelected == 1 ? "HandDoc_boy.png" : "HandDoc_girl.png");
}

void HandDoctorBackPlay::startBlink() {
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

eng::Sprite* HandDoctorBackPlay::bandAidInHand() const {
  // Step 6 has three tools, so its row names this function in place of a fixed tool. The range
  // check keeps index 0, which holds null, and anything past 3 from being used.
  return heldIndex >= 1 && heldIndex <= 3 ? bandAidTools[heldIndex] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void HandDoctorBackPlay::arrowsOnSplinters() {
  for (int k = 1; k <= 2; ++k)
    if (glassPieces[k]->getTag() != kPlucked)
      hints->ShowMultiArrowHint(k, glassPieces[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnPimples() {
  for (int k = 1; k <= 3; ++k)
    if (pimples[k]->getOpacity() != 0) hints->ShowMultiArrowHint(k, pimples[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnWounds() {
  // A wound loses its arrow as soon as the spray reaches it, not when the fade ends, since
  // sprayWounds sets 250 at once.
  for (int k = 1; k <= 2; ++k)
    if (glassWounds[k]->getOpacity() == kUnsprayed)
      hints->ShowMultiArrowHint(k, glassWounds[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnGerms() {
  // The tag is asked, not the opacity, because a tapped germ stays partly visible during its 1 s
  // fade.
  for (int k = 1; k <= 5; ++k)
    if (germs[k]->getTag() != kTapped) hints->ShowMultiArrowHint(k, germs[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnCuts() {
  // A cut with one or two staples has tag 2 or 3 and keeps its arrow until the third.
  for (int k = 1; k <= 3; ++k)
    if (cutStitches[k]->getTag() != kCutClosed)
      hints->ShowMultiArrowHint(k, cutStitches[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnBandAids() {
  for (int k = 1; k <= 3; ++k)
    if (bandAids[k]->getTag() != kCovered) hints->ShowMultiArrowHint(k, bandAids[k]->getPosition());
}

void HandDoctorBackPlay::arrowsOnBandAidTools() {
  // Tools and cuts are tagged separately because they need not match: tool 1 may have covered cut
  // 3.
  for (int k = 1; k <= 3; ++k)
    if (bandAidTools[k]->getTag() != kCovered)
      hints->ShowMultiArrowHint(k, bandAidTools[k]->getPosition());
}

// ---------------------------------------------------------------------------------------------
// Touches

void HandDoctorBackPlay::bringInBandAids() {
  // The reset is needed: pluckSplinters leaves heldIndex at 1 or 2 after the last splinter, and
  // pickBandAid would then refuse every tool.
  heldIndex = 0;
  for (int k = 1; k <= 3; ++k) bandAidTools[k]->runAction(scaleTo(0.5f, 1.0f));
}

void HandDoctorBackPlay::handOver() {
  // Passes createScene as a function and does not call it, so the front scene is not built at this
  // point.
  eng::SceneManager::instance().replaceSceneWhenReady(HandDoctorFrontPlay::sceneGroups(),
                                                      &HandDoctorFrontPlay::createScene, 0.5f);
}

void HandDoctorBackPlay::laserOn(eng::Vec2 p) {
  aimLaser(p, laserTool, laserParticle);
  laserParticle->resetSystem();
}

void HandDoctorBackPlay::pickBandAid(eng::Vec2 p) {
  // heldIndex, not the tool's own state, keeps a second band-aid from being taken: it stays set
  // while a released band-aid slides home.
  for (int k = 1; k <= 3; ++k) {
    eng::Sprite* tool = bandAidTools[k];
    // Taking a tool sets heldIndex, which makes the rest of the loop pass over the others, so
    // where two boxes overlap the lower number wins.
    if (heldIndex != 0 || !hitsShownBox(tool, p)) continue;
    tool->setTexture(kSteps[6].inUse);
    pick(tool);
    heldIndex = k;
    tool->setLocalZOrder(2);
    // Must follow heldIndex = k, as bandAidInHand tells from it that a tool is in hand, and the
    // arrows then move from the tools to the cuts.
    HintFunc();
  }
}

void HandDoctorBackPlay::tapGerms(eng::Vec2 p) {
  for (int k = 1; k <= 5; ++k) {
    eng::Sprite* germ = germs[k];
    // No break follows a hit, so one tap can take several overlapping germs. The tag, set at once,
    // keeps a second tap from restarting the fade.
    if (!contains(germ, p) || germ->getTag() == kTapped) continue;
    germ->setTag(kTapped);
    germ->setTexture(eng::format("Germs_%d_2.png", k));
    gamePanel->PlaySound("tube.mp3");
    hints->HideMultiArrowHint(k);
    germ->runAction(fadeTo(1.0f, 0));
  }
  if (allTagged(germs, 5, kTapped)) {
    hints->HideAllHints();
    celebrate(background, 0.5f);
    completeStep(0.5f);
  }
}

void HandDoctorBackPlay::pluckSplinters(eng::Vec2 p) {
  pluckerTool->setPosition(p);
  placeProbe(p, kPluckerTip);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* piece = glassPieces[k];
    if (piece->getTag() == kPlucked || !contains(tipProbe, piece->getPosition())) continue;
    // Lets the tool go, so that further moves of the finger do not pull it out of the action that
    // carries it away.
    toolHeld = false;
    hints->HideAllHints();
    heldIndex = k;
    piece->setTag(kPlucked);
    piece->setVisible(false);
    gamePanel->PlaySound("Pluck.mp3");
    pluckerTool->setTexture("HandBack_Plucker_Glass.png");
    hints->HideMultiArrowHint(k);
    // 3 - k is the other splinter: 2 for 1, and 1 for 2.
    if (glassPieces[3 - k]->getTag() != kPlucked) {
      // Off to the right with the splinter, then back on the tray for the other one.
      auto droppedOff = [this] {
        pluckerTool->setTexture("HandBack_Plucker_Panal.png");
        heldIndex = 0;
        scheduleHint(0.5f);
      };
      // The tool shrinks to nothing before it changes picture and jumps home, so neither is seen.
      // It is back at full size after 0.3 + 1.0 + 0.5 = 1.8 s.
      pluckerTool->runAction(
          sequence({delay(0.3f), moveBy(1.0f, {700, 0}), scaleTo(0, 0), call(droppedOff),
                    jumpTo(0, toolHome, 0, 1), scaleTo(0.5f, 1.0f)}));
    } else {
      pluckerTool->runAction(sequence({delay(0.3f), moveBy(1.0f, {700, 0})}));
      toolHeld = false;
      hints->HideAllHints();
      celebrate(background, 0.5f);
      completeStep(1.0f);
    }
  }
}

void HandDoctorBackPlay::burnPimples(eng::Vec2 p) {
  if (!burnWithLaser(p, laserTool, laserParticle, pimples, 3)) return;
  completeStep(1.0f);
  celebrate(background, 0.5f);
}

void HandDoctorBackPlay::sprayWounds(eng::Vec2 p) {
  sprayTool->setPosition(p);
  placeProbe(p, kSprayNozzle);
  sprayParticle->setPosition(p + kSprayPuff);
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* wound = glassWounds[k];
    if (!touches(tipProbe, wound) || wound->getOpacity() != kUnsprayed) continue;
    // 250 marks the wound as sprayed at once; the fade itself need not have changed the opacity by
    // the next move, which would then start a second puff.
    wound->setOpacity(250);
    wound->runAction(fadeTo(0.5f, 0));
    sprayParticle->resetSystem();
    gamePanel->PlaySound("spraySound.mp3", 1.0f);
    hints->HideMultiArrowHint(k);
  }
  if (glassWounds[1]->getOpacity() != kUnsprayed && glassWounds[2]->getOpacity() != kUnsprayed) {
    toolHeld = false;
    hints->HideAllHints();
    sprayTool->runAction(
        sequence({delay(0), moveTo(0.5f, toolHome), call([] {}), scaleTo(0.5f, 0)}));
    completeStep(1.0f);
    celebrate(background, 0.5f);
  }
}

void HandDoctorBackPlay::stapleCuts(eng::Vec2 p) {
  stitchTool->setPosition(p);
  placeProbe(p, kStaplePoint);
  for (int k = 1; k <= 3; ++k) {
    // The cuts can be stapled in any order. Once one is hit the stapler is no longer idle, so a
    // tip that touches two cuts puts a staple in the first alone.
    eng::Sprite* cut = cutStitches[k];
    // A stapling takes 0.5 s; the next staple waits for it.
    if (!touches(tipProbe, cut) || cut->getTag() >= kCutClosed || !idle(stitchTool)) continue;
    stitchTool->runAction(
        animate({"ArmDoctor_StitichTool_2.png", "ArmDoctor_StitichTool_1.png"}, 0.25f, 1));
    // Raised before the picture is chosen: the first staple makes tag 2 and shows
    // HandBack_StitchCut_2.png, the third makes tag 4 and shows picture 4.
    cut->setTag(cut->getTag() + 1);
    gamePanel->PlaySound("Stapler_1.mp3");
    cut->setTexture(eng::format("HandBack_StitchCut_%d.png", cut->getTag()));
    HintFunc();
  }
  if (allTagged(cutStitches, 3, kCutClosed)) {
    hints->HideAllHints();
    toolHeld = false;
    stitchTool->runAction(sequence({delay(0), moveBy(1.0f, {-768, 0})}));
    celebrate(background, 1.0f);
    completeStep(1.0f);
  }
}

void HandDoctorBackPlay::coverCuts(eng::Vec2 p) {
  // Element 0 is null, so a move that comes with no band-aid in hand must end here.
  if (heldIndex < 1 || heldIndex > 3) return;
  eng::Sprite* tool = bandAidTools[heldIndex];
  tool->setPosition(p);
  for (int k = 1; k <= 3; ++k) {
    eng::Sprite* aid = bandAids[k];
    if (aid->getTag() == kCovered || !contains(tool, aid->getPosition())) continue;
    toolHeld = false;
    // The tool's tag takes away its arrow on the tray, the band-aid's tag marks the cut as
    // covered; allTagged below asks for the latter.
    tool->setTag(kCovered);
    aid->setTag(kCovered);
    tool->runAction(sequence({moveTo(0.5f, aid->getPosition()),
                              call([this] { gamePanel->PlaySound("bandAidsound.mp3"); }), hide()}));
    // Waits for the 0.5 s slide, so the band-aid appears in its place as the tool is hidden.
    aid->runAction(sequence({delay(0.5f), show()}));
    // A placed tool does not go home, so heldIndex is freed here and not by the row's atHome
    // function.
    heldIndex = 0;
    hints->HideMultiArrowHint(k);
    HintFunc();
    break;  // the first free band-aid under the tool takes it
  }
  if (allTagged(bandAids, 3, kCovered)) {
    hints->HideAllHints();
    toolHeld = false;
    celebrate(background, 1.5f, true);
    completeStep(3.0f);
  }
}
