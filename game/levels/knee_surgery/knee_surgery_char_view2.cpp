#include "game/levels/knee_surgery/knee_surgery_char_view2.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/knee_surgery/knee_surgery_play.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = KneeSurgeryCharView2;

constexpr int kKeepLevel = 0;    // the first view already wrote whichLevel
constexpr int kLevelNumber = 7;  // whose groups the view draws on
constexpr eng::Vec2 kAdPoint{83, 803};

// How far below the finger the held stethoscope and mask are drawn (layer units).
constexpr eng::Vec2 kHeartBelowFinger{0, -350};
constexpr eng::Vec2 kMaskBelowFinger{0, -400};
// Where the stethoscope and the mask settle: 400 layer units below their design points.
constexpr eng::Vec2 kSettleBelow{0, -400};

// Design points the checks aim at.
constexpr eng::Vec2 kHeartPoint{432, 499};
constexpr eng::Vec2 kArmPoint{130, 427};
constexpr eng::Vec2 kInjectionPoint{365, 507};
// Only the sliding hint goes here; the hit test in giveInjection uses kInjectionPoint. Moving one
// does not move the other.
constexpr eng::Vec2 kInjectionHintPoint{283, 430};
constexpr eng::Vec2 kMouthPoint{395, 608};

// Where the released gauge goes out of sight (layer units).
constexpr eng::Vec2 kGaugeAway{121212, 212};

}  // namespace

// The steps: tool, pictures, hint and effect of each (index: step).
// The stethoscope and the mask are held below the finger; the gauge takes the cuff's place and
// leaves it again at home.
const TreatmentLevel::StepRow<Level> KneeSurgeryCharView2::kSteps[kDoneStep + 1] = {
    {},
    {.tool = &Level::heartTool,
     .inUse = "Knee_heartTool.png",
     .atRest = "Knee_heartTool_Panal.png",
     .pressOn = &Level::heartTool,
     .arrows = &Level::arrowOnHeart,
     .drag = &Level::listenToHeart,
     .onPick = &Level::holdBelowFinger},
    {.tool = &Level::pressureTool,  // the gauge is what the finger moves
     .atHome =
         [](Level& l, eng::Sprite*) {
           l.pressureGauge->setPosition(kGaugeAway);
           l.pressureTool->setVisible(true);
         },
     .hint = false,
     .arrows = &Level::slideGaugeOntoArm,
     .drag = &Level::measurePressure,
     .onPick = &Level::gaugeForCuff,
     .held = &Level::gauge},
    {.tool = &Level::injectionTool,
     .inUse = "Knee_Injection_Use_1.png",
     .atRest = "Knee_Injection_Panal.png",
     .hint = false,
     .arrows = &Level::slideInjectionOntoArm,
     .drag = &Level::giveInjection},
    {.tool = &Level::oxygenTool,  // no hint
     .inUse = "Knee_OnygenTool.png",
     .atRest = "Knee_OnygenTool_panal.png",
     .drag = &Level::putOnMask,
     .onPick = &Level::holdBelowFinger},
    {.prepare = &Level::handOver},  // on to the surgery
};

eng::Scene* KneeSurgeryCharView2::createScene() {
  return sceneOf<KneeSurgeryCharView2>();
}

eng::SceneGroups KneeSurgeryCharView2::sceneGroups() {
  return levelGroups(kLevelNumber, "kneeview2");
}

KneeSurgeryCharView2* KneeSurgeryCharView2::create() {
  return made<KneeSurgeryCharView2>({.levelNumber = kKeepLevel, .adPoint = kAdPoint});
}

// ---------------------------------------------------------------------------------------------
// Building

void KneeSurgeryCharView2::buildPictures() {
  // The boy is the patient whichever character was chosen.
  const Row pictures[] = {
      {&background, "background", "KneeSurgeryCharView2_Bg.png", {384, 512}},
      {&character, "character", "KeePart2_Char_Boy.png", {403, 450}},
      {&expression, "expression", "KeePart2_Char_Exp_4.png", {403, 450}},
      {&eyesClosed, "eyesClosed", "KeePart2_Char_Eyeblink.png", {403, 450}},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      {&heartTool, "heartTool", "Knee_heartTool_Panal.png", {384, 150}},
      {&pressureTool, "pressureTool", "Knee_PreasureTool_Panal.png", {384, 150}},
      {&pressureGauge, "pressureGauge", "Knee_PreasureTool_1.png", {3841, 150}},
  };
  addRows(pictures);

  // The row copies the pressureGauge pointer, so the gauge must have been built by the addRows
  // call above. As a child the needle travels with the gauge, and the low anchor (15% of its
  // height) makes it swing about its lower end instead of its middle.
  Row needle{&gaugeNeedle, "gaugeNeedle", "Knee_PreasureTool_2.png", {169, 584}};
  needle.parent = pressureGauge;
  needle.rotation = -140;
  addRow(needle)->setAnchorPoint({0.5f, 0.15f});

  const Row tools[] = {
      {&injectionTool, "injectionTool", "Knee_Injection_Panal.png", {384, 150}},
      {&oxygenTool, "oxygenTool", "Knee_OnygenTool_panal.png", {384, 180}},
  };
  addRows(tools);
  // The tools wait on the tray at scale 0 until PlayFunc presents them.
  for (eng::Sprite* tool : {heartTool, pressureTool, injectionTool, oxygenTool}) tool->setScale(0);

  // A cycle of 5.5 s: the closed eyes are hidden for 5 s, then shown for 0.5 s.
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void KneeSurgeryCharView2::arrowOnHeart() {
  hints->ShowArrowHint(0, at(kHeartPoint.x, kHeartPoint.y));
}

// Slides the cuff, not the gauge, because the cuff is the sprite that lies on the tray before the
// pick.
void KneeSurgeryCharView2::slideGaugeOntoArm() {
  slideOnto(pressureTool, at(kArmPoint.x, kArmPoint.y));
}

void KneeSurgeryCharView2::slideInjectionOntoArm() {
  slideOnto(injectionTool, at(kInjectionHintPoint.x, kInjectionHintPoint.y));
}

// ---------------------------------------------------------------------------------------------
// Touches

void KneeSurgeryCharView2::handOver() {
  eng::SceneManager::instance().replaceSceneWhenReady(KneeSurgeryPlay::sceneGroups(),
                                                      &KneeSurgeryPlay::createScene, 0.5f);
}

bool KneeSurgeryCharView2::mayPick(const eng::Sprite* tool) const {
  return tool != pressureTool || pressureTool->isVisible();
}

eng::Sprite* KneeSurgeryCharView2::gauge() const {
  return pressureGauge;
}

void KneeSurgeryCharView2::holdBelowFinger(eng::Vec2) {
  eng::Sprite* tool = toolOfStep(step);
  tool->setPosition(tool->getPosition() +
                    (tool == heartTool ? kHeartBelowFinger : kMaskBelowFinger));
}

void KneeSurgeryCharView2::gaugeForCuff(eng::Vec2) {
  pressureTool->setVisible(false);
  pressureGauge->setPosition(toolHome);
}

void KneeSurgeryCharView2::listenToHeart(eng::Vec2 p) {
  heartTool->setPosition(p + kHeartBelowFinger);
  if (!contains(heartTool, at(kHeartPoint.x, kHeartPoint.y))) return;
  toolHeld = false;
  gamePanel->PlaySound("A_heart_beat.mp3");
  eng::Vec2 rest = at(kHeartPoint.x, kHeartPoint.y) + kSettleBelow;
  heartTool->runAction(sequence({moveTo(0.5f, rest), delay(2.0f), moveBy(2.0f, {768, 0})}));
  hints->HideAllHints();
  celebrate(character, 4.0f);
  completeStep(4.0f);
}

void KneeSurgeryCharView2::measurePressure(eng::Vec2 p) {
  pressureGauge->setPosition(p);
  eng::Vec2 arm = at(kArmPoint.x, kArmPoint.y);
  if (!contains(pressureGauge, arm)) return;
  toolHeld = false;
  hints->HideAllHints();
  gamePanel->PlaySound("pumpSound.mp3", true);
  pressureGauge->runAction(
      sequence({moveTo(0.5f, arm), delay(2.0f), call([this] { gamePanel->stopAllSound(); }),
                moveBy(1.0f, {-768, 0})}));
  gaugeNeedle->runAction(sequence({delay(0.5f), rotateBy(2.0f, 270)}));
  celebrate(character, 3.0f);
  completeStep(3.0f);
}

void KneeSurgeryCharView2::giveInjection(eng::Vec2 p) {
  injectionTool->setPosition(p);
  eng::Vec2 arm = at(kInjectionPoint.x, kInjectionPoint.y);
  if (!contains(injectionTool, arm)) return;
  toolHeld = false;
  hints->HideAllHints();
  injectionTool->runAction(
      sequence({moveTo(0.5f, arm), call([this] { gamePanel->PlaySound("injection_levels.mp3"); }),
                animate({"Knee_Injection_Use_1.png", "Knee_Injection_Use_2.png",
                         "Knee_Injection_Use_3.png", "Knee_Injection_Use_4.png"},
                        0.5f, 1),
                moveBy(1.0f, {-768, 0})}));
  celebrate(character, 3.5f);
  completeStep(3.5f);
}

void KneeSurgeryCharView2::putOnMask(eng::Vec2 p) {
  oxygenTool->setPosition(p + kMaskBelowFinger);
  if (!contains(oxygenTool, at(kMouthPoint.x, kMouthPoint.y))) return;
  toolHeld = false;
  gamePanel->PlaySound("A_Breathing.mp3", true);
  eng::Vec2 rest = at(393, 510) + kSettleBelow;
  oxygenTool->runAction(
      sequence({moveTo(0.5f, rest), delay(2.0f), call([this] { gamePanel->stopAllSound(); }),
                moveBy(2.0f, {768, 0})}));
  hints->HideAllHints();
  celebrate(character, 4.0f);
  completeStep(6.0f);
}
