/*
 * Plays a four-step treatment in which the inherited `step` chooses what each callback does: rub
 * the rashes, cool the toe, tap off two band-aids, then pull two splinters. PlayFunc presents the
 * tool of the current step, HintFunc points at what to do next, and the touch handlers carry the
 * work out and call completeStep when it is finished. Progress is kept on the sprites themselves,
 * as the opacity of the rashes and the tags of the toe, band-aids and splinters. Moves and
 * releases count only while `toolHeld` is true.
 */
#include "test_level.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/core/format.h"

namespace {
constexpr eng::Vec2 kTray{414, 145};
constexpr eng::Vec2 kIceTray{250, 130};
constexpr eng::Vec2 kTweezersTray{560, 140};
}  // namespace

eng::Scene* TestLevel::createScene() {
  auto* scene = eng::Scene::create();
  if (auto* layer = create()) scene->addChild(layer);
  return scene;
}

TestLevel* TestLevel::create() {
  auto* level = new (std::nothrow) TestLevel();
  if (!level) return nullptr;
  if (!level->initLevel({kLevelNumber, {83, 352}})) {
    // Still owned here: the level reaches autoreleased only after initLevel succeeds, so a failed
    // one has to be deleted by hand.
    delete level;
    return nullptr;
  }
  return eng::autoreleased(level);
}

void TestLevel::buildPictures() {
  // Rows with an address fill the member that the handlers and hints use later; nullptr marks
  // scenery that no code here touches again. The node names count from 1 while the arrays count
  // from 0.
  const Row rows[] = {
      {&background, "background", "HandDoctorPlay_Bg.png", {384, 512}},
      {nullptr, "woodBackground", "LegPalm_woodBg.png", {384, 512}},
      {nullptr, "leg", "leg_girl.png", {279, 582}},
      {&toe, "toe", "Leg_Palm_Finger_Swolen_1.png", {278, 844}, -1, true, 0},
      {&rashes, "rashes", "LegPalm_rashes.png", {236, 641}},
      {&bandAids[0], "bandAids[1]", "BackHand_BandAidUse.png", {170, 605}},
      {&bandAids[1], "bandAids[2]", "BackHand_BandAidUse.png", {275, 519}},
      {&splinters[0], "splinters[1]", "LegPalm_GlassPieces.png", {159, 760}},
      {&splinters[1], "splinters[2]", "LegPalm_WoodPieces.png", {310, 705}},
      {nullptr, "toolTray", "Tool_Plate_panel.png", {384, 50}},
      {&cottonTool, "cottonTool", "Cotton_Panal.png", kTray, 0},
      {&iceTool, "iceTool", "LegNail_IceTool.png", kIceTray, 0},
      {&tweezersTool, "tweezersTool", "LegPalm_Tweesers_panel.png", kTweezersTray, 0},
  };
  addRows(rows);
  addTipProbe({384, 500});
}

void TestLevel::PlayFunc() {
  switch (step) {
    case 1:
      presentTool(cottonTool);
      break;
    case 2:
      presentTool(iceTool);
      break;
    case 4:
      presentTool(tweezersTool);
      break;
    case kDoneStep:
      celebrate(background, 1.0f, true);
      gamePanel->ShowNextButton();
      scheduleHint(0);
      // Returns early so that the one-second scheduleHint below does not follow this one. Step 3
      // has no tool to present but still reaches that call.
      return;
    default:
      break;
  }
  scheduleHint(1.0f);
}

void TestLevel::HintFunc() {
  // Clearing first lets this be called again whenever the state changes, as onTouchBegan does
  // right after a pick.
  hints->HideAllHints();
  switch (step) {
    case 1:
      if (toolHeld) {
        hints->ShowArrowHint(0, rashes->getPosition());
      } else {
        hints->pressHint(0, cottonTool->getPosition());
      }
      break;
    case 2:
      if (toolHeld) {
        hints->ShowArrowHint(0, toe->getPosition());
      } else {
        hints->OneWayHint(0, iceTool->getPosition(), toe->getPosition());
      }
      break;
    case 3:
      for (int k = 0; k < 2; ++k)
        if (bandAids[k]->getTag() != 10)
          hints->ShowMultiArrowHint(k + 1, bandAids[k]->getPosition());
      break;
    case 4:
      if (!toolHeld) {
        hints->pressHint(0, tweezersTool->getPosition());
        break;
      }
      for (int k = 0; k < 2; ++k)
        if (splinters[k]->getTag() != 100)
          hints->ShowMultiArrowHint(k + 1, splinters[k]->getPosition());
      break;
    default:
      break;
  }
}

void TestLevel::onTouchBegan(eng::Vec2 p) {
  auto grabs = [&](eng::Sprite* tool) { return canPick(tool, p); };
  switch (step) {
    case 1:
      if (!grabs(cottonTool)) return;
      cottonTool->setTexture("Cotton_Use.png");
      pick(cottonTool);
      resetBar();
      HintFunc();
      break;
    case 2:
      if (!grabs(iceTool)) return;
      pick(iceTool);
      resetBar();
      HintFunc();
      break;
    case 3: {
      for (int k = 0; k < 2; ++k) {
        eng::Sprite* aid = bandAids[k];
        // Tag 10 marks a band-aid already taken off. Fading leaves the sprite in place, so without
        // the tag another tap would replay the sound and the fade.
        if (!aid->getBoundingBox().containsPoint(p) || aid->getTag() == 10) continue;
        aid->setTag(10);
        aid->runAction(eng::act::fadeTo(0.5f, 0));
        gamePanel->PlaySound("paperrip.mp3");
        hints->HideMultiArrowHint(k + 1);
      }
      if (bandAids[0]->getTag() == 10 && bandAids[1]->getTag() == 10) {
        hints->HideAllHints();
        celebrate(background, 0.5f);
        completeStep(0.5f);
      }
      break;
    }
    case 4:
      if (!grabs(tweezersTool)) return;
      tweezersTool->setTexture("LegPalm_Tweesers_1.png");
      pick(tweezersTool);
      HintFunc();
      break;
    default:
      break;
  }
}

void TestLevel::onTouchMoved(eng::Vec2 p) {
  using namespace eng::act;
  if (!toolHeld) return;
  switch (step) {
    case 1: {
      cottonTool->setPosition(p);
      // Read before the rub, so the move that brings the opacity to 0 does not finish the step;
      // the next move does, wherever the cotton is.
      int o = rashes->getOpacity();
      if (cottonTool->getBoundingBox().intersectsRect(rashes->getBoundingBox()) && o > 0) {
        rashes->setOpacity(o - 1);
        // The bar follows the opacity left: o = 255 gives 1 / 255, about 0.4%, and o = 1 gives
        // 100%. Letting go of the cotton therefore loses no rubbing.
        gamePanel->setprogressbar((255.0f - static_cast<float>(o - 1)) / 255.0f * 100.0f);
        gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
      } else if (o == 0) {
        // Cleared before the tool slides away, so later moves of this touch cannot drag it and
        // onTouchEnded does not send it home.
        toolHeld = false;
        hints->HideAllHints();
        cottonTool->setTexture("Cotton_UseBlood.png");
        cottonTool->runAction(easeBackIn(moveBy(1.0f, {768, 0})));
        putBarAway();
        celebrate(rashes, 1.0f);
        completeStep(1.0f);
      }
      break;
    }
    case 2: {
      iceTool->setPosition(p);
      // The pack must cover the toe's position itself; overlapping boxes are not enough.
      if (!iceTool->getBoundingBox().containsPoint(toe->getPosition())) break;
      int count = toe->getTag() + 1;  // the tag counts the moves, from 0
      toe->setTag(count);
      // With 20 moves needed, each adds 5%: count 1 shows 5 and count 20 shows 100.
      gamePanel->setprogressbar(static_cast<float>(count) * 100.0f / kIceMoves);
      gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
      if (count < kIceMoves) break;
      toolHeld = false;
      hints->HideAllHints();
      toe->runAction(fadeTo(0.5f, 0));
      iceTool->runAction(moveTo(0.5f, toe->getPosition()));  // the pack stays on the toe
      putBarAway();
      celebrate(toe, 0.5f);
      completeStep(1.0f);
      break;
    }
    case 4: {
      tweezersTool->setPosition(p);
      // Placed before the loop because the pieces are tested against the probe's box, not the
      // tweezers' picture; otherwise they would meet the tip of the previous move.
      placeProbe(p, kProbeOffset);
      for (int k = 0; k < 2; ++k) {
        eng::Sprite* piece = splinters[k];
        if (piece->getTag() == 100 ||
            !tipProbe->getBoundingBox().intersectsRect(piece->getBoundingBox()))
          continue;
        // The tag, not the visibility, is what this loop, the finish test below and HintFunc read
        // to leave a pulled piece out.
        piece->setTag(100);
        piece->setVisible(false);
        gamePanel->PlaySound("Pluck.mp3");
        hints->HideMultiArrowHint(k + 1);
      }
      if (splinters[0]->getTag() == 100 && splinters[1]->getTag() == 100) {
        toolHeld = false;
        hints->HideAllHints();
        tweezersTool->runAction(sequence({delay(0.3f), moveBy(1.0f, {768, 0})}));
        celebrate(splinters[1], 0.5f);
        completeStep(1.0f);
      }
      break;
    }
    default:
      break;
  }
}

void TestLevel::onTouchEnded(eng::Vec2) {
  // A tool that has finished its step is no longer held, so only an interrupted one is sent home.
  if (!toolHeld) return;
  switch (step) {
    case 1:
      // Undoes the picture change made on pick-up; the ice pack keeps one picture throughout and
      // needs no callback.
      sendHome(cottonTool, [this] { cottonTool->setTexture("Cotton_Panal.png"); });
      break;
    case 2:
      sendHome(iceTool);
      break;
    case 4:
      sendHome(tweezersTool, [this] { tweezersTool->setTexture("LegPalm_Tweesers_panel.png"); });
      break;
    default:
      toolHeld = false;
      break;
  }
}
