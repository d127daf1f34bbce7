#include "game/levels/knee_surgery/knee_surgery_play.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"

using namespace eng::act;

namespace {

constexpr int kLevelNumber = 7;
constexpr eng::Vec2 kAdPoint{83, 800};

constexpr int kPlaced = 50;     // holder tag once on the incision
constexpr int kDrilled = 100;   // bone tag once drilled
constexpr int kFitted = 100;    // implant tag once in place
constexpr int kInjected = 200;  // implant tag once injected
constexpr int kLastStitch = 6;

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kPenTip{-76, -59};
constexpr eng::Vec2 kBladeTip{-160, 30};
constexpr eng::Vec2 kStaplePoint{-86, -70};

// Design points of the steps.
constexpr eng::Vec2 kToolSpot{384, 130};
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

const std::vector<std::string> kDrilling = {"ArmDoctor_drill_1.png", "ArmDoctor_drill_2.png",
                                            "ArmDoctor_drill_3.png"};

// The picture a tool takes when it is picked, for the steps whose tool changes.
const char* inUsePicture(int step) {
  switch (step) {
    case 1:
      return "FootSurgery_XrayTool_1.png";
    case 2:
      return "AlcoholTool_panal_2.png";
    case 6:
      return "ArmDoctor_CutTool_use.png";
    case 10:
      return "ArmDoctor_drill_1.png";
    case 14:
      return "ArmDoctor_StitichTool_1.png";
    default:
      return "FootSurgery_bandAid_use.png";  // 15
  }
}

// A box that has grown in (not the point of a tool at scale 0) and holds p; running actions do
// not matter.
bool shownAt(const eng::Node* n, eng::Vec2 p) {
  eng::Rect box = n->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

eng::Scene* KneeSurgeryPlay::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (KneeSurgeryPlay* layer = create()) scene->addChild(layer);
  return scene;
}

KneeSurgeryPlay* KneeSurgeryPlay::create() {
  auto* level = new (std::nothrow) KneeSurgeryPlay();
  if (!level) return nullptr;
  if (!level->initLevel(
          {.levelNumber = kLevelNumber, .adPoint = kAdPoint, .scene = "kneesurgery"})) {
    delete level;
    return nullptr;
  }
  level->selectedPart = 0;
  return eng::autoreleased(level);
}

// ---------------------------------------------------------------------------------------------
// Building

void KneeSurgeryPlay::buildPictures() {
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
  addLine(&penMark, "penMark", "Knee_penmark.png");
  addLine(&cutLine, "cutLine", "Knee_Cut.png");
  const Row closing[] = {
      {&stitchedSkin, "stitchedSkin", "Knee_Stitch_1.png", {397, 606}, -1, false, 1},
      {&plaster, "plaster", "Knee_plaster.png", {375, 593}, -1, false},
      {&alcoholPool, "alcoholPool", "Alcohol_liquid.png", {389, 585}, 0},
      {&toolTray, "toolTray", "Tool_Plate_panel.png", {384, 50}},
  };
  addRows(closing);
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
  holders[2]->setPosition(holders[2]->getPosition() + eng::Vec2{100, 0});
  holders[1]->setTexture("Knee_Holder_1.png");
  holders[2]->setTexture("Knee_Holder_2.png");
  boneTray->setPosition(boneTray->getPosition() + eng::Vec2{500, 0});  // off to the right
  boneImplants[1]->setPosition(boneImplants[1]->getPosition() + eng::Vec2{100, 0});
  boneImplants[2]->setPosition(boneImplants[2]->getPosition() + eng::Vec2{-100, 0});

  // The tools, the holders and the implants wait at scale 0 until PlayFunc presents them.
  for (eng::Sprite* s : {xrayTool, alcoholTool, cottonBud, penTool, scalpelTool, holders[1],
                         holders[2], holderTool, kneeTweezers, drillTool, boneImplants[1],
                         boneImplants[2], injectionTool, stitchTool, bandAidTool})
    s->setScale(0);

  addTipProbe({384, 500})->setScale(2 * layoutScaleX, 2 * layoutScaleY);
}

eng::ProgressTimer* KneeSurgeryPlay::addLine(eng::ProgressTimer** member, const char* name,
                                             const char* picture) {
  // A vertical bar that grows from the top down.
  auto* line = eng::ProgressTimer::create(eng::Sprite::create(picture));
  line->setName(name);
  line->setPosition(at(397, 606));
  line->setScale(layoutScale);
  line->setMidpoint({0, 1});
  line->setBarChangeRate({0, 1});
  line->setPercentage(0);
  addChild(line, 0);
  *member = line;
  return line;
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void KneeSurgeryPlay::PlayFunc() {
  float hintAfter = 1.0f;
  switch (step) {
    case 1:
      presentTool(xrayTool);
      break;
    case 2:
      presentTool(alcoholTool);
      break;
    case 4:
      presentTool(cottonBud);
      break;
    case 5:
      presentTool(penTool);
      break;
    case 6:
      presentTool(scalpelTool);
      break;
    case 7:
      presentTool(holders[1]);
      presentTool(holders[2]);
      break;
    case 8:
      openKnee();
      presentTool(holderTool);
      break;
    case 9:
      presentTool(kneeTweezers);
      break;
    case 10:
      boneTray->runAction(moveBy(1.0f, {768, 0}));
      kneeTweezers->runAction(moveBy(1.0f, {768, 0}));
      drillTool->runAction(sequence({delay(0.5f), easeBackOut(scaleTo(1.0f, 1.0f))}));
      hintAfter = 1.5f;
      break;
    case 11:
      selectedPart = 0;
      shrinkDrill();
      for (int k = 1; k <= 2; ++k)
        boneImplants[k]->runAction(sequence({delay(0.5f), easeBackOut(scaleTo(1.0f, 1.0f))}));
      hintAfter = 1.5f;
      break;
    case 12:
      presentTool(injectionTool);
      break;
    case 13:
      injectionTool->runAction(moveBy(1.0f, {768, 0}));
      break;
    case 14:
      for (eng::Sprite* s : {skinBack, boneUpper, boneLower, boneMiddle, muscle, skinFront,
                             boneImplants[1], boneImplants[2]})
        s->setVisible(false);
      stitchedSkin->setVisible(true);
      presentTool(stitchTool);
      break;
    case 15:
      presentTool(bandAidTool);
      break;
    case kDoneStep:
      // The last scene of the last level: the sparkle, and no next button.
      bandAidTool->setVisible(false);
      plaster->setVisible(true);
      celebrate(background, 1.0f, true);
      hintAfter = 0;
      break;
    default:
      hintAfter = 0;
      break;
  }
  scheduleHint(hintAfter);
}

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

eng::Vec2 KneeSurgeryPlay::topOfPenLine() const {
  return penMark->getPosition() + eng::Vec2{0, penMark->getContentSize().height / 2};
}

void KneeSurgeryPlay::HintFunc() {
  hints->HideAllHints();
  switch (step) {
    case 1:
      hints->OneWayHint(0, xrayTool->getPosition(), skinFront->getPosition());
      break;
    case 2:
      hints->OneWayHint(0, alcoholTool->getPosition(), alcoholPool->getPosition());
      break;
    case 4:
      if (toolHeld) {
        hints->ShowArrowHint(0, alcoholPool->getPosition());
      } else {
        hints->pressHint(0, cottonBud->getPosition());
      }
      break;
    case 5:
    case 6:
      if (toolHeld) {
        hints->ShowArrowHint(0, topOfPenLine());
      } else {
        hints->pressHint(0, (step == 5 ? penTool : scalpelTool)->getPosition());
      }
      break;
    case 7:
      if (toolHeld) {
        hints->ShowArrowHint(0, cutLine->getPosition());
        break;
      }
      for (int k = 1; k <= 2; ++k)
        if (holders[k]->getTag() != kPlaced)
          hints->ShowMultiArrowHint(k, holders[k]->getPosition());
      break;
    case 8:
      hints->OneWayHint(0, holderTool->getPosition(), muscle->getPosition());
      break;
    case 9:
      if (!toolHeld) {
        hints->pressHint(0, kneeTweezers->getPosition());
      } else if (selectedPart == 0) {
        hints->ShowArrowHint(0, boneMiddle->getPosition());
      } else {
        hints->ShowArrowHint(0, at(kBoneDropPoint.x, kBoneDropPoint.y));
      }
      break;
    case 10:
      if (!toolHeld) {
        hints->pressHint(0, drillTool->getPosition());
        break;
      }
      if (boneUpper->getTag() != kDrilled)
        hints->ShowMultiArrowHint(1, at(kUpperDrillPoint.x, kUpperDrillPoint.y));
      if (boneLower->getTag() != kDrilled)
        hints->ShowMultiArrowHint(2, at(kLowerDrillPoint.x, kLowerDrillPoint.y));
      break;
    case 11:
      if (toolHeld) {
        if (selectedPart == 1 || selectedPart == 2) {
          eng::Vec2 place = kImplantPlaces[selectedPart];
          hints->ShowMultiArrowHint(selectedPart, at(place.x, place.y));
        }
        break;
      }
      for (int k = 1; k <= 2; ++k)
        if (boneImplants[k]->getTag() != kFitted)
          hints->ShowMultiArrowHint(k, boneImplants[k]->getPosition());
      break;
    case 12:
      if (!toolHeld) {
        hints->pressHint(0, at(kToolSpot.x, kToolSpot.y));
        break;
      }
      for (int k = 1; k <= 2; ++k)
        if (boneImplants[k]->getTag() != kInjected)
          hints->ShowMultiArrowHint(k, at(kInjectionPoints[k].x, kInjectionPoints[k].y));
      break;
    case 13:
      hints->pressHint(0, skinFront->getPosition());
      break;
    case 14:
      if (!toolHeld) {
        hints->pressHint(0, stitchTool->getPosition());
      } else if (int t = stitchedSkin->getTag(); t >= 1 && t <= kLastStitch) {
        hints->ShowArrowHint(0, kneeStitchPoints[t]);
      }
      break;
    case 15:
      hints->OneWayHint(0, bandAidTool->getPosition(), plaster->getPosition());
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The terms of the steps

void KneeSurgeryPlay::finish(int n, float d, eng::Node* at) {
  toolHeld = false;
  celebrate(at ? at : skinFront, d);
  hints->HideAllHints();
  nextStep(n, d);
}

eng::Sprite* KneeSurgeryPlay::toolInHand() const {
  switch (step) {
    case 1:
      return xrayTool;
    case 2:
      return alcoholTool;
    case 4:
      return cottonBud;
    case 5:
      return penTool;
    case 6:
      return scalpelTool;
    case 7:
      return selectedPart == 1 || selectedPart == 2 ? holders[selectedPart] : nullptr;
    case 8:
      return holderTool;
    case 9:
      return kneeTweezers;
    case 10:
      return drillTool;
    case 11:
      return selectedPart == 1 || selectedPart == 2 ? boneImplants[selectedPart] : nullptr;
    case 12:
      return injectionTool;
    case 14:
      return stitchTool;
    case 15:
      return bandAidTool;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Touches

void KneeSurgeryPlay::onTouchBegan(eng::Vec2 p) {
  if (step == 13) {
    // The skin closes only once the step is set up: until PlayFunc has sent the syringe off
    // (0.5 s after the last shot) a tap would leave it on the knee for good.
    if (isScheduled("PlayFunc")) return;
    if (contains(skinFront, p) && idle(skinFront)) closeKnee();
    return;
  }
  pickTool(p);
}

void KneeSurgeryPlay::pickTool(eng::Vec2 p) {
  switch (step) {
    case 1:
    case 2:
    case 6:
    case 10:
    case 14:
    case 15: {
      eng::Sprite* tool = toolInHand();
      if (!canPick(tool, p)) return;
      tool->setTexture(inUsePicture(step));
      pick(tool);
      if (step == 1 || step == 2 || step == 15) {
        hints->HideAllHints();
      } else {
        HintFunc();
      }
      break;
    }
    case 4:
      if (!canPick(cottonBud, p)) return;
      pick(cottonBud);
      HintFunc();
      resetBar();
      break;
    case 5:
    case 9:
    case 12: {
      eng::Sprite* tool = toolInHand();
      if (!canPick(tool, p)) return;
      pick(tool);
      HintFunc();
      break;
    }
    case 8:
      if (!canPick(holderTool, p)) return;
      pick(holderTool);
      hints->HideAllHints();
      break;
    case 7:
      // A placed holder may be taken again; only one piece is in hand at a time.
      if (selectedPart != 0) return;
      for (int k = 1; k <= 2; ++k) {
        if (!shownAt(holders[k], p)) continue;
        selectedPart = k;
        pick(holders[k]);
        HintFunc();
        return;
      }
      break;
    case 11:
      if (selectedPart != 0) return;
      for (int k = 1; k <= 2; ++k) {
        eng::Sprite* implant = boneImplants[k];
        if (!canPick(implant, p) || implant->getTag() == kFitted) continue;
        selectedPart = k;
        pick(implant);
        HintFunc();
        return;
      }
      break;
    default:
      break;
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
  nextStep(14, 2.5f);
}

void KneeSurgeryPlay::onTouchMoved(eng::Vec2 p) {
  if (!toolHeld) return;
  if (eng::Sprite* tool = toolInHand()) tool->setPosition(p);
  switch (step) {
    case 1:
      lookThroughXray();
      break;
    case 2:
      pourAlcohol();
      break;
    case 4:
      wipeAlcohol();
      break;
    case 5:
      drawPenLine(p);
      break;
    case 6:
      cutAlongLine(p);
      break;
    case 7:
      placeHolder();
      break;
    case 8:
      pushMuscleAside();
      break;
    case 9:
      pullOutMiddleBone();
      break;
    case 10:
      drillBoneEnds();
      break;
    case 11:
      placeImplant();
      break;
    case 12:
      injectImplants();
      break;
    case 14:
      stapleStitches(p);
      break;
    case 15:
      putOnPlaster();
      break;
    default:
      break;
  }
}

void KneeSurgeryPlay::onTouchEnded(eng::Vec2) {
  if (!toolHeld) return;
  eng::Sprite* tool = toolInHand();
  if (!tool) {
    // Step 11 with nothing selected: only the sound and the hint.
    toolHeld = false;
    gamePanel->ToolDropSound();
    scheduleHint(0.5f);
    return;
  }
  switch (step) {
    case 1:
      sendHome(tool, [this] { xrayTool->setTexture("FootSurgery_XrayTool_PANEL.png"); });
      break;
    case 2:
      sendHome(tool, [this] { alcoholTool->setTexture("AlcoholTool_panel.png"); });
      break;
    case 6:
      sendHome(tool, [this] { scalpelTool->setTexture("ArmDoctor_CutTool_Panal.png"); });
      break;
    case 7:
    case 11:
      sendHome(tool, [this] { selectedPart = 0; });
      break;
    case 10:
      sendHome(tool, [this] {
        drillTool->setTexture("ArmDoctor_drill_panel.png");
        drillTool->setRotation(0);
      });
      break;
    case 14:
      sendHome(tool, [this] { stitchTool->setTexture("ArmDoctor_StitichTool_panel.png"); });
      break;
    case 15:
      sendHome(tool, [this] { bandAidTool->setTexture("FootSurgery_bandAid_Panal.png"); });
      break;
    default:
      sendHome(tool);
      break;
  }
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
  nextStep(2, 4.5f);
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
  nextStep(4, 1.5f);  // there is no step 3
}

void KneeSurgeryPlay::wipeAlcohol() {
  int o = alcoholPool->getOpacity();
  if (touches(cottonBud, alcoholPool) && o > 0) {
    alcoholPool->setOpacity(o - 1);
    gamePanel->setprogressbar(static_cast<float>(255 - (o - 1)) / 255.0f * 100.0f);
    gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0);
  } else if (o == 0) {
    toolHeld = false;
    hints->HideAllHints();
    cottonBud->setTexture("Alcohol_bud_1.png");
    cottonBud->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    putBarAway();
    finish(5, 1.0f);
  }
}

void KneeSurgeryPlay::drawPenLine(eng::Vec2 p) {
  placeProbe(p, kPenTip);
  float done = penMark->getPercentage();
  if (touches(tipProbe, penMark) && done != 100) {
    penMark->setPercentage(done + 1);
    gamePanel->PlaySound("penMark.mp3", 1.0);
  } else if (done == 100) {
    toolHeld = false;
    penTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    finish(6, 1.0f, penMark);
  }
}

void KneeSurgeryPlay::cutAlongLine(eng::Vec2 p) {
  placeProbe(p, kBladeTip);
  float done = cutLine->getPercentage();
  if (touches(tipProbe, cutLine) && done != 100) {
    cutLine->setPercentage(done + 1);
    gamePanel->PlaySound("wound_cut.mp3", 1.0);
  } else if (done == 100) {
    toolHeld = false;
    scalpelTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
    finish(7, 1.0f, cutLine);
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
    finish(8, 1.0f, cutLine);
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
  finish(9, 2.0f);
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
  finish(10, 0.5f);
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
    finish(11, wait);
  } else {
    scheduleHint(wait);
  }
}

void KneeSurgeryPlay::drillEnd(eng::Sprite* bone, bool upper) {
  toolHeld = false;
  bone->setTag(kDrilled);
  hints->HideAllHints();
  drillTool->runAction(repeatForever(animate(kDrilling, 0.25f, 1)));
  gamePanel->PlaySound("drill_sound.mp3", true);
  auto done = [this] {  // R: the drill is back home and still
    gamePanel->stopAllSound();
    drillTool->setTexture("ArmDoctor_drill_panel.png");
    drillTool->setRotation(0);
    drillTool->stopAllActions();
  };
  if (upper) {
    drillTool->runAction(sequence(
        {spawn({rotateTo(0.5f, -90), moveTo(0.5f, at(308, 681))}), moveTo(2.0f, at(549, 684)),
         spawn({rotateTo(0.5f, 0), moveTo(0.5f, at(525, 535))}), moveTo(1.0f, at(523, 705)),
         call([this] { boneUpper->setTexture("Knee_bone_up_2.png"); }), moveTo(0.5f, toolHome),
         call(done)}));
  } else {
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
  if (boneImplants[1]->getTag() == kFitted && boneImplants[2]->getTag() == kFitted)
    finish(12, 0.5f);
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
      finish(13, 0.5f);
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
    finish(15, 1.0f);
  }
}

void KneeSurgeryPlay::putOnPlaster() {
  eng::Vec2 spot = plaster->getPosition();
  if (!contains(bandAidTool, spot)) return;
  toolHeld = false;
  bandAidTool->runAction(
      sequence({moveTo(0.5f, spot), call([this] { gamePanel->PlaySound("bandAidsound.mp3"); })}));
  hints->HideAllHints();
  nextStep(kDoneStep, 0.5f);  // no step burst: PlayFunc plays the level sparkle
}
