#include "game/levels/knee_surgery/knee_surgery_char_view2.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/knee_surgery/knee_surgery_play.h"

using namespace eng::act;

namespace {

constexpr int kKeepLevel = 0;  // the first view already wrote whichLevel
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
constexpr eng::Vec2 kInjectionHintPoint{283, 430};
constexpr eng::Vec2 kMouthPoint{395, 608};

// Where the released gauge goes out of sight (layer units).
constexpr eng::Vec2 kGaugeAway{121212, 212};

}  // namespace

eng::Scene* KneeSurgeryCharView2::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (KneeSurgeryCharView2* layer = create()) scene->addChild(layer);
  return scene;
}

KneeSurgeryCharView2* KneeSurgeryCharView2::create() {
  auto* view = new (std::nothrow) KneeSurgeryCharView2();
  if (!view) return nullptr;
  if (!view->initLevel({.levelNumber = kKeepLevel, .adPoint = kAdPoint, .scene = "kneeview2"})) {
    delete view;
    return nullptr;
  }
  return eng::autoreleased(view);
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

  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void KneeSurgeryCharView2::PlayFunc() {
  eng::Sprite* tool = nullptr;
  switch (step) {
    case 1:
      tool = heartTool;
      break;
    case 2:
      tool = pressureTool;
      break;
    case 3:
      tool = injectionTool;
      break;
    case 4:
      tool = oxygenTool;
      break;
    case kDoneStep:
      eng::SceneManager::instance().replaceSceneWithFade(0.5f, KneeSurgeryPlay::createScene());
      break;
    default:
      break;
  }
  if (tool) {
    presentTool(tool);
    scheduleHint(1.0f);
  } else {
    scheduleHint(0);
  }
}

void KneeSurgeryCharView2::HintFunc() {
  hints->HideAllHints();
  switch (step) {
    case 1:
      if (toolHeld) {
        hints->ShowArrowHint(0, at(kHeartPoint.x, kHeartPoint.y));
      } else {
        hints->pressHint(0, heartTool->getPosition());
      }
      break;
    case 2:
      hints->OneWayHint(0, pressureTool->getPosition(), at(kArmPoint.x, kArmPoint.y));
      break;
    case 3:
      hints->OneWayHint(0, injectionTool->getPosition(),
                        at(kInjectionHintPoint.x, kInjectionHintPoint.y));
      break;
    default:
      break;  // the mask step shows no hint
  }
}

// ---------------------------------------------------------------------------------------------
// Touches

void KneeSurgeryCharView2::onTouchBegan(eng::Vec2 p) {
  pickTool(p);
}

void KneeSurgeryCharView2::onTouchMoved(eng::Vec2 p) {
  if (!toolHeld) return;
  switch (step) {
    case 1:
      listenToHeart(p);
      break;
    case 2:
      measurePressure(p);
      break;
    case 3:
      giveInjection(p);
      break;
    case 4:
      putOnMask(p);
      break;
    default:
      break;
  }
}

void KneeSurgeryCharView2::onTouchEnded(eng::Vec2) {
  if (!toolHeld) return;
  switch (step) {
    case 1:
      sendHome(heartTool, [this] { heartTool->setTexture("Knee_heartTool_Panal.png"); });
      break;
    case 2:
      toolHeld = false;
      gamePanel->ToolDropSound();
      pressureGauge->runAction(
          sequence({delay(0), moveTo(0.5f, toolHome), jumpTo(0, kGaugeAway, 0, 1),
                    call([this] { pressureTool->setVisible(true); })}));
      scheduleHint(0.5f);
      break;
    case 3:
      sendHome(injectionTool, [this] { injectionTool->setTexture("Knee_Injection_Panal.png"); });
      break;
    case 4:
      sendHome(oxygenTool, [this] { oxygenTool->setTexture("Knee_OnygenTool_panal.png"); });
      break;
    default:
      toolHeld = false;
      break;
  }
}

void KneeSurgeryCharView2::pickTool(eng::Vec2 p) {
  switch (step) {
    case 1:
      if (!canPick(heartTool, p)) return;
      pick(heartTool);
      heartTool->setTexture("Knee_heartTool.png");
      heartTool->setPosition(heartTool->getPosition() + kHeartBelowFinger);
      HintFunc();
      break;
    case 2:
      if (!canPick(pressureTool, p) || !pressureTool->isVisible()) return;
      pick(pressureTool);
      pressureTool->setVisible(false);
      pressureGauge->setPosition(toolHome);
      hints->HideAllHints();
      break;
    case 3:
      if (!canPick(injectionTool, p)) return;
      pick(injectionTool);
      injectionTool->setTexture("Knee_Injection_Use_1.png");
      hints->HideAllHints();
      break;
    case 4:
      if (!canPick(oxygenTool, p)) return;
      pick(oxygenTool);
      oxygenTool->setTexture("Knee_OnygenTool.png");
      oxygenTool->setPosition(oxygenTool->getPosition() + kMaskBelowFinger);
      HintFunc();
      break;
    default:
      break;
  }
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
  nextStep(2, 4.0f);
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
  nextStep(3, 3.0f);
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
  nextStep(4, 3.5f);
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
  nextStep(kDoneStep, 6.0f);
}
