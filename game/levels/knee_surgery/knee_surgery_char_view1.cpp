/*
 * Plays the knee scene as a table of steps: tap two leaves away, drag three tools over the dirt
 * and wounds, then open the phone, dial and hand over to the next view. The current step picks the
 * table row, and in the tool and phone-opening steps it also picks the button, which is always
 * step - 1. Progress lives in the sprites themselves, as tags or opacity, so the hint methods and
 * the touch methods read the same state and a dropped tool loses nothing. A finished drag step
 * goes through finishDragStep; the tap steps call completeStep themselves.
 */
#include "game/levels/knee_surgery/knee_surgery_char_view1.h"

#include <new>

#include "engine/actions/action.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/knee_surgery/knee_surgery_char_view2.h"
#include "game/levels/level_groups.h"

using namespace eng::act;

namespace {

using Level = KneeSurgeryCharView1;

using View = KneeSurgeryCharView1;

constexpr int kLevelNumber = 7;
constexpr eng::Vec2 kAdPoint{685, 105};

constexpr int kLeafGone = 10;  // leaf tag once tapped away
constexpr int kSprayed = 100;  // wound tag once sprayed

constexpr float kButtonScale = 0.8f;  // buttons and icons at rest
constexpr float kPulseScale = 0.64f;  // an icon's pulse: 0.8 of its resting scale
constexpr float kButtonX = 95;
constexpr float kTopButtonY = 725;
constexpr float kButtonGap = 175;  // layer units between two buttons

// Where a tool in hand waits while it is not held (layer units).
constexpr eng::Vec2 kParked{1000, 10000};

// Working tips, from the finger (layer units).
constexpr eng::Vec2 kSprayNozzle{30, 95};
constexpr eng::Vec2 kSwabTip{40, 80};

// The arrays are filled from element 1, so loops run 1..kDirtSpots and 1..kWounds; a changed count
// needs matching rows in buildPictures.
constexpr int kDirtSpots = 8;
constexpr int kWounds = 3;
// The opacity of all spots together before any wiping, 255 * 8 = 2040; the progress bar measures
// what is left against it.
constexpr int kFullDirt = 255 * kDirtSpots;
constexpr int kFullWounds = 255 * kWounds;
// Divides 255 exactly, so a spot reaches 0 after 85 moves. A value that does not divide it would
// hand setOpacity a negative number on the last move.
constexpr int kWipe = 3;  // opacity taken off per move

// pressKey raises keyIndex before reading this, so the first digit reads entry 2 and entries 0 and
// 1 are never shown.
const char* const kDialled[] = {"", "", "9", "91", "911"};  // by keyIndex after a digit

}  // namespace

// The steps: tool, hint and effect of each (index: step). The tools wait behind their buttons;
// the hint of a tool step pulses its button's icon.
// The tools wait on their buttons all along; the call hands over to the next view.
const TreatmentLevel::StepRow<Level> KneeSurgeryCharView1::kSteps[kDoneStep + 1] = {
    {},
    {.arrows = &Level::arrowsOnLeaves, .tap = &Level::blowAwayLeaves},
    {.tool = &Level::clothTool,
     .bar = true,
     .arrows = &Level::arrowsOnDirt,
     .idleArrows = &Level::pulseIcon,
     .drag = &Level::wipeDirt,
     .present = false},
    {.tool = &Level::sprayTool,
     .bar = true,
     .arrows = &Level::arrowsOnWounds,
     .idleArrows = &Level::pulseIcon,
     .drag = &Level::sprayWounds,
     .present = false},
    {.tool = &Level::alcoholTool,
     .bar = true,
     .arrows = &Level::arrowsOnDirtyWounds,
     .idleArrows = &Level::pulseIcon,
     .drag = &Level::cleanWounds,
     .present = false},
    {.arrows = &Level::pulseIcon, .tap = &Level::openPhone},
    {.arrows = &Level::pressOnNextKey, .tap = &Level::pressKey},
    {.prepare = &Level::handOver},  // the call is made
};

// Receives the next view's asset groups and its creating function rather than a finished scene, so
// nothing of that view is built here.
void KneeSurgeryCharView1::handOver() {
  eng::SceneManager::instance().replaceSceneWhenReady(KneeSurgeryCharView2::sceneGroups(),
                                                      &KneeSurgeryCharView2::createScene, 0.5f);
}

eng::Scene* KneeSurgeryCharView1::createScene() {
  return sceneOf<KneeSurgeryCharView1>();
}

eng::SceneGroups KneeSurgeryCharView1::sceneGroups() {
  return levelGroups(kLevelNumber, "kneeview1");
}

// Dialling starts at key 1, because keyRects is filled from element 1 and pressKey ignores an
// index below that. The index is set only when the view could be built.
KneeSurgeryCharView1* KneeSurgeryCharView1::create() {
  KneeSurgeryCharView1* view =
      made<KneeSurgeryCharView1>({.levelNumber = kLevelNumber, .adPoint = kAdPoint});
  if (view) {
    view->keyIndex = 1;
  }
  return view;
}

// ---------------------------------------------------------------------------------------------
// Building

void KneeSurgeryCharView1::buildPictures() {
  // The boy is the patient whichever character was chosen.
  const Row scenePictures[] = {
      {&background, "background", "Knee_Surgery_bg1.png", {384, 512}},
      {&character, "character", "KeePart1_Char_Boy.png", {490, 444}},
      {&eyesClosed, "eyesClosed", "KeePart1_Char_Eyeblink.png", {490, 444}},
  };
  addRows(scenePictures);
  // Must follow addRows, which fills in the eyesClosed pointer that the blink runs on.
  startBlink();
  buildToolButtons();

  const Row body[] = {
      {&injuryMark, "injuryMark", "KneePart1_Injury_2.png", {524, 266}},
      {&leaves[1], "leaves[1]", "KneePart1_Leaf_1.png", {631, 730}, -1, true, 0},
      {&leaves[2], "leaves[2]", "KneePart1_Leaf_2.png", {457, 671}, -1, true, 0},
      {&dirtSpots[1], "dirtSpots[1]", "KneePart1_Dirt_1.png", {550, 619}},
      {&dirtSpots[2], "dirtSpots[2]", "KneePart1_Dirt_2.png", {570, 557}},
      {&dirtSpots[3], "dirtSpots[3]", "KneePart1_Dirt_3.png", {620, 536}},
      {&dirtSpots[4], "dirtSpots[4]", "KneePart1_Dirt_4.png", {628, 510}},
      {&dirtSpots[5], "dirtSpots[5]", "KneePart1_Dirt_5.png", {556, 488}},
      {&dirtSpots[6], "dirtSpots[6]", "KneePart1_Dirt_6.png", {675, 342}},
      {&dirtSpots[7], "dirtSpots[7]", "KneePart1_Dirt_7.png", {446, 486}},
      {&dirtSpots[8], "dirtSpots[8]", "KneePart1_Dirt_8.png", {500, 216}},
      {&wounds[1], "wounds[1]", "KneePart1_Injury_1.png", {431, 375}, -1, true, 0},
      {&wounds[2], "wounds[2]", "KneePart1_Injury_2.png", {560, 268}, -1, true, 0},
      {&wounds[3], "wounds[3]", "KneePart1_Injury_3.png", {385, 235}, -1, true, 0},
      {&clothTool, "clothTool", "FootSurgery_ClothTool.png", {50000, 50000}},
      {&alcoholTool, "alcoholTool", "Knee_AlcoholTool_2.png", {50000, 50000}},
      {&sprayTool, "sprayTool", "Knee_SprayTool_2.png", {50000, 50000}},
  };
  addRows(body);
  // Wound 2 ends up with the same picture as wound 3, while injuryMark keeps picture 2.
  wounds[2]->setTexture("KneePart1_Injury_3.png");

  sprayParticle = addSprayParticle();

  buildPhone();
  addTipProbe({384, 500});

  // Indexed by the order of pressing, not by digit: 9, 1, 1, call. The 1 key therefore appears
  // twice, and pressKey tests just the entry at keyIndex.
  keyRects[1] = {510, 249, 65, 65};    // 9
  keyRects[2] = {271, 375, 65, 65};    // 1
  keyRects[3] = keyRects[2];           // 1 again
  keyRects[4] = {354, 491, 100, 100};  // call
}

// Builds the column of four buttons with an icon on each. Button k serves step k + 1 (cloth,
// spray, alcohol, phone), so the picture order here must follow the order of the rows in kSteps.
void KneeSurgeryCharView1::buildToolButtons() {
  static const char* const kButtonNames[] = {"", "toolButtons[1]", "toolButtons[2]",
                                             "toolButtons[3]", "toolButtons[4]"};
  static const char* const kIconNames[] = {"", "toolIcons[1]", "toolIcons[2]", "toolIcons[3]",
                                           "toolIcons[4]"};
  static const char* const kIconPictures[] = {"", "FootSurgery_ClothTool_panal.png",
                                              "Knee_SprayTool_1.png", "Knee_AlcoholTool_1.png",
                                              "PhoneTool_1.png"};
  for (int k = 1; k <= 4; ++k) {
    Row button{&toolButtons[k],
               kButtonNames[k],
               "Knee_Surgery_btn.png",
               {kButtonX, kTopButtonY},
               kButtonScale};
    Row icon{&toolIcons[k], kIconNames[k], "", {kButtonX, kTopButtonY}, kButtonScale};
    // Each button sits a fixed distance below the one above it, after the layout factors.
    eng::Vec2 down{0, -kButtonGap * static_cast<float>(k - 1)};
    // Button 1 has no offset and button 3 sits 350 units below it. The offset is added after at(),
    // so it is not put through the layout factors.
    addRow(button)->setPosition(at(kButtonX, kTopButtonY) + down);
    // The icon shares its button's exact position; pickTool later starts the tool from there.
    addRow(icon)->setPosition(at(kButtonX, kTopButtonY) + down);
  }
  for (int k = 1; k <= 4; ++k) toolIcons[k]->setTexture(kIconPictures[k]);
}

// The popup layer is built at scale 0, so it stays out of sight until openPhone scales it up.
// Backdrop, keypad and label are its children and grow with it.
void KneeSurgeryCharView1::buildPhone() {
  phonePopup = eng::Layer::create();
  phonePopup->setName("phonePopup");
  phonePopup->setScale(0);
  addChild(phonePopup, 10);

  Row backdrop{&popupBackdrop, "popupBackdrop", "Transp_bg.png", {384, 512}};
  backdrop.parent = phonePopup;
  addRow(backdrop);
  Row keypad{&phoneKeypad, "phoneKeypad", "PhoneTool_2.png", {384, 512}};
  keypad.parent = phonePopup;
  addRow(keypad);

  dialLabel = eng::Label::createWithTTF("", "Marker Felt.ttf", 100, {200, 150},
                                        eng::TextHAlign::Center, eng::TextVAlign::Center);
  dialLabel->setName("dialLabel");
  dialLabel->setPosition(at(359, 684));
  dialLabel->setRotation(-15);
  phonePopup->addChild(dialLabel, 0);
}

// One round lasts 5.5 seconds: the closed eyes are hidden for 5 and shown for 0.5.
void KneeSurgeryCharView1::startBlink() {
  eyesClosed->runAction(repeatForever(sequence({hide(), delay(5.0f), show(), delay(0.5f)})));
}

// ---------------------------------------------------------------------------------------------
// Presenting and hinting

void KneeSurgeryCharView1::arrowsOnLeaves() {
  for (int k = 1; k <= 2; ++k)
    if (leaves[k]->getTag() != kLeafGone) hints->ShowMultiArrowHint(k, leaves[k]->getPosition());
}

// Valid only for steps 2..5: step 3 pulses toolIcons[2], while step 1 would reach element 0, which
// is never filled.
void KneeSurgeryCharView1::pulseIcon() {
  pulse(toolIcons[step - 1]);  // the button of steps 2..5
}

void KneeSurgeryCharView1::arrowsOnDirt() {
  for (int k = 1; k <= kDirtSpots; ++k)
    if (dirtSpots[k]->getOpacity() != 0) hints->ShowMultiArrowHint(k, dirtSpots[k]->getPosition());
}

// Spraying is recorded in the tag and leaves the opacity alone, so the wounds are still fully
// visible when the cleaning step starts.
void KneeSurgeryCharView1::arrowsOnWounds() {
  for (int k = 1; k <= kWounds; ++k)
    if (wounds[k]->getTag() != kSprayed) hints->ShowMultiArrowHint(k, wounds[k]->getPosition());
}

// Goes by opacity, since by this step the tags already read kSprayed.
void KneeSurgeryCharView1::arrowsOnDirtyWounds() {
  for (int k = 1; k <= kWounds; ++k)
    if (wounds[k]->getOpacity() != 0) hints->ShowMultiArrowHint(k, wounds[k]->getPosition());
}

// Points at the middle of the key that pressKey will accept next; for the call key that is (404,
// 541).
void KneeSurgeryCharView1::pressOnNextKey() {
  if (keyIndex >= 1 && keyIndex <= 4) {
    const eng::Rect& key = keyRects[keyIndex];
    hints->pressHint(0, {key.midX(), key.midY()});
  }
}

// Never ends by itself: whoever stops hinting must stop the icon's actions, as restoreIcon and
// openPhone do.
void KneeSurgeryCharView1::pulse(eng::Sprite* icon) {
  icon->runAction(
      repeatForever(sequence({scaleTo(0.5f, kPulseScale), scaleTo(0.5f, kButtonScale)})));
}

// The endless pulse has to be stopped first or it would go on changing the scale. It may have been
// cut off at any size, so the zero-length scaleTo puts the resting scale back before the icon,
// hidden by pickTool, is shown again.
void KneeSurgeryCharView1::restoreIcon(eng::Sprite* icon, float wait) {
  icon->stopAllActions();
  icon->runAction(sequence({delay(wait), scaleTo(0, kButtonScale), show()}));
}

// The tool glides home in half a second, then a jump of zero length takes it far off the screen,
// leaving the icon to stand for it. While these actions run the tool is not idle, so pickTool
// refuses it.
void KneeSurgeryCharView1::park(eng::Sprite* tool, float wait) {
  std::vector<eng::ActionPtr> back;
  if (wait > 0) back.push_back(delay(wait));
  back.push_back(moveTo(0.5f, toolHome));
  back.push_back(jumpTo(0, kParked, 0, 1));
  tool->runAction(sequence(std::move(back)));
}

// Shared ending of the three drag steps. Callers pass an iconWait of parkWait plus the 0.5 seconds
// of park's glide, so the icon returns just as the tool reaches home. The tool is looked up from
// the current step, so parking comes before completeStep.
void KneeSurgeryCharView1::finishDragStep(int button, float parkWait, float iconWait) {
  toolHeld = false;
  hints->HideAllHints();
  park(toolOfStep(step), parkWait);
  restoreIcon(toolIcons[button], iconWait);
  putBarAway();
  celebrate(character, 0.5f);
  completeStep(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Touches

void KneeSurgeryCharView1::onTouchEnded(eng::Vec2) {
  // After finishDragStep the flag is already cleared, so lifting the finger does not park the tool
  // a second time.
  if (!toolHeld) return;
  eng::Sprite* tool = toolOfStep(step);
  if (!tool) return;
  toolHeld = false;
  gamePanel->ToolDropSound();
  park(tool, 0);
  // Waits as long as park's glide takes, so the icon replaces the tool on arrival. Opacities and
  // tags are untouched, and the next pick carries on from there.
  restoreIcon(toolIcons[step - 1], 0.5f);
  scheduleHint(0.5f);
}

void KneeSurgeryCharView1::blowAwayLeaves(eng::Vec2 p) {
  for (int k = 1; k <= 2; ++k) {
    eng::Sprite* leaf = leaves[k];
    // The idle test covers the two seconds of flight, the tag the time after it. There is no
    // break, so one tap can send off both leaves where they overlap.
    if (!contains(leaf, p) || !idle(leaf) || leaf->getTag() == kLeafGone) continue;
    leaf->setTag(kLeafGone);
    leaf->runAction(spawn({moveBy(2.0f, {1000, 0}), rotateBy(2.0f, 800)}));
    gamePanel->PlaySound("put_sfx.mp3");
    hints->HideMultiArrowHint(k);
  }
  // Decided by the tags, which are set at the tap, so the celebration starts while the last leaf
  // is still flying.
  if (leaves[1]->getTag() == kLeafGone && leaves[2]->getTag() == kLeafGone) {
    hints->HideAllHints();
    celebrate(character, 0.5f);
    completeStep(0.5f);
  }
}

// The touch is tested against the button, because the tool itself is parked far away. The icon is
// hidden and the tool put in its place, so it seems to be lifted off the button.
void KneeSurgeryCharView1::pickTool(eng::Vec2 p) {
  int k = step - 1;  // the button of drag steps 2..4
  eng::Sprite* tool = toolOfStep(step);
  if (!tool || !contains(toolButtons[k], p) || !idle(tool)) return;
  toolIcons[k]->setVisible(false);
  tool->setPosition(toolIcons[k]->getPosition());
  const StepRow<Level>& row = kSteps[step];
  takeUp(tool, row);
  hintAfterPick(row.hint);
}

// The icon stays visible here, so its pulse is stopped and its scale reset directly instead of
// through restoreIcon. While the popup is still growing it is not idle, and pressKey ignores
// touches.
void KneeSurgeryCharView1::openPhone(eng::Vec2 p) {
  if (!contains(toolButtons[4], p) || !idle(toolButtons[4])) return;
  toolIcons[4]->stopAllActions();
  toolIcons[4]->setScale(kButtonScale);
  phonePopup->runAction(scaleTo(0.5f, 1.0f));
  gamePanel->popupOpenClose(true);
  completeStep(0.5f);
}

// Accepts just the key that is due; any other touch changes nothing. Starting from keyIndex 1, the
// three digits show 9, 91 and 911 and leave the index at 4, where the call key ends the step.
void KneeSurgeryCharView1::pressKey(eng::Vec2 p) {
  if (!idle(phonePopup) || keyIndex < 1 || keyIndex > 4) return;
  if (!keyRects[keyIndex].containsPoint(p)) return;
  hints->HideAllHints();
  if (keyIndex <= 3) {
    phonePopup->runAction(delay(0.1f));  // keys cannot be pressed faster than this
    ++keyIndex;
    gamePanel->PlaySound("put_sfx.mp3");
    dialLabel->setString(kDialled[keyIndex]);
    // Comes after keyIndex has moved on, so the new hint reads the next key.
    HintFunc();
    return;
  }
  celebrate(background, 0.5f);
  completeStep(2.0f);
}

// Each move takes 3 off every spot whose position lies under the cloth, so several can fade
// together. With one spot gone and the rest untouched, 1785 of 2040 is left and the bar stands at
// an eighth.
void KneeSurgeryCharView1::wipeDirt(eng::Vec2 p) {
  clothTool->setPosition(p);
  int sum = 0;
  for (int k = 1; k <= kDirtSpots; ++k) {
    eng::Sprite* spot = dirtSpots[k];
    int o = spot->getOpacity();
    if (contains(clothTool, spot->getPosition()) && o != 0) {
      spot->setOpacity(o - kWipe);
      int left = 0;
      for (int j = 1; j <= kDirtSpots; ++j) left += dirtSpots[j]->getOpacity();
      gamePanel->setprogressbar(percentDone(left, kFullDirt));
      gamePanel->PlaySound("towel_face_clean.mp3", 1.0f);
    } else if (o == 0) {
      // The opacity was read before wiping, so the arrow goes on the move after the one that
      // clears the spot; for the last spot finishDragStep hides it at once.
      hints->HideMultiArrowHint(k);
    }
    // Adds the opacity after wiping, so the step ends on the very move that clears the last spot.
    sum += spot->getOpacity();
  }
  if (sum == 0) finishDragStep(1, 0, 0.5f);
}

// The nozzle, not the whole can, decides what is hit: the probe and the particles are both placed
// at the same offset from the finger.
void KneeSurgeryCharView1::sprayWounds(eng::Vec2 p) {
  sprayTool->setPosition(p);
  placeProbe(p, kSprayNozzle);
  sprayParticle->setPosition(p + kSprayNozzle);
  int sprayed = 0;
  for (int k = 1; k <= kWounds; ++k) {
    eng::Sprite* wound = wounds[k];
    // The delay started below makes the tool busy for half a second, so a second wound under the
    // nozzle is refused even within the same pass of the loop.
    if (touches(tipProbe, wound) && wound->getTag() != kSprayed && idle(sprayTool)) {
      wound->setTag(kSprayed);
      hints->HideMultiArrowHint(k);
      sprayTool->runAction(delay(0.5f));  // one wound per puff
      sprayParticle->resetSystem();
      gamePanel->PlaySound("spraySound.mp3");
      int marked = 0;
      for (int j = 1; j <= kWounds; ++j) marked += wounds[j]->getTag() == kSprayed ? 1 : 0;
      // percentDone takes what is left, not what is done: after the first wound it gets 2 of 3.
      gamePanel->setprogressbar(percentDone(kWounds - marked, kWounds));
    } else if (wound->getTag() == kSprayed) {
      hints->HideMultiArrowHint(k);
    }
    if (wound->getTag() == kSprayed) ++sprayed;
  }
  // Holds the can in place for 0.2 seconds before it glides home, hence 0.7 for the icon.
  if (sprayed == kWounds) finishDragStep(2, 0.2f, 0.7f);
}

// Fades wounds as wipeDirt fades spots, 85 moves for each, but a wound counts as touched when the
// swab's tip meets its picture. The full amount is 255 * 3 = 765, and the tags from spraying play
// no part.
void KneeSurgeryCharView1::cleanWounds(eng::Vec2 p) {
  alcoholTool->setPosition(p);
  placeProbe(p, kSwabTip);
  int sum = 0;
  for (int k = 1; k <= kWounds; ++k) {
    eng::Sprite* wound = wounds[k];
    int o = wound->getOpacity();
    if (touches(tipProbe, wound) && o != 0) {
      wound->setOpacity(o - kWipe);
      int left = 0;
      for (int j = 1; j <= kWounds; ++j) left += wounds[j]->getOpacity();
      gamePanel->setprogressbar(percentDone(left, kFullWounds));
      gamePanel->PlaySound("DT_cotton_rub.mp3", 1.0f);
    } else if (o == 0) {
      hints->HideMultiArrowHint(k);
    }
    sum += wound->getOpacity();
  }
  if (sum == 0) finishDragStep(3, 0, 0.5f);
}
