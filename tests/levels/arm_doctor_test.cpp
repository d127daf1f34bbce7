// The arm doctor level's steps at their edges: what a touch may and may not do in each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>

#include "arm_doctor_fixture.h"
#include "engine/bridge/registry.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"

namespace {

using ArmDoctor = ArmDoctorFixture;
using Level = ArmDoctorLevelPlay;
using Pick = eng::Sprite* (*)(Level&);

constexpr eng::Vec2 kTray = ArmDoctorFixture::kTray;
constexpr eng::Vec2 kNowhere = ArmDoctorFixture::kNowhere;
// Where the finger must be for the tool's tip to touch a point: point plus offset. For screw 1 at
// (507, 317) that is (612, 483).
constexpr eng::Vec2 kScrewdriverFromTip{105, 166};
constexpr eng::Vec2 kStitcherFromTip{86, 70};

// Gives -1 for a missing name. A caller comparing two positions must first check that the earlier
// one is there, since -1 is less than every real index.
long indexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}

// The character layers follow whichCharSelected: 1 the boy, anything else the girl.
struct CharacterCase {
  int whichChar;
  const char* body;
  const char* backHair;
  const char* frontHair;
  bool lowerSleeveShown;
  bool upperSleeveShownWhenCut;
  // Checked even where the upper sleeve is hidden: the girl's keeps the picture it has at step 1,
  // while the boy's changes to the cut one.
  const char* upperSleeveWhenCut;
};

// gtest finds this by its name and argument type and prints the case readably instead of as raw
// bytes.
void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << "whichCharSelected " << c.whichChar;
}

class ArmDoctorCharacter : public ArmDoctorFixture,
                           public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(ArmDoctorCharacter, DressesThePatientAndCutsTheSleeveOpenByCharacter) {
  const CharacterCase& c = GetParam();
  int saved = whichCharSelected;
  // The choice must hold until startAt returns, because both the building of the level and the
  // jump to step 2 happen inside it. It is put back before the checks so that later tests find the
  // old value.
  whichCharSelected = c.whichChar;
  startAt(2);
  whichCharSelected = saved;
  EXPECT_EQ(level->body->pictureName(), c.body);
  EXPECT_EQ(level->backHair->pictureName(), c.backHair);
  EXPECT_EQ(level->frontHair->pictureName(), c.frontHair);
  EXPECT_EQ(level->sleeveLower->isVisible(), c.lowerSleeveShown);
  EXPECT_EQ(level->sleeveUpper->isVisible(), c.upperSleeveShownWhenCut);
  EXPECT_EQ(level->sleeveUpper->pictureName(), c.upperSleeveWhenCut);
  // Shared by both.
  EXPECT_EQ(level->face->pictureName(), "ArmDoctor_Face.png");
  EXPECT_EQ(level->expression->pictureName(), "ArmDoctor_Exp_normal.png");
  EXPECT_EQ(level->hand->pictureName(), "ArmDoctor_Boy_Hand.png");
  EXPECT_EQ(level->swelling->pictureName(), "ArmDoctor_Boy_swelling.png");
}

// The value 3 has the same expectations as 2, which pins down that only 1 selects the boy.
INSTANTIATE_TEST_SUITE_P(
    Choices, ArmDoctorCharacter,
    ::testing::Values(
        CharacterCase{2, "ArmDoctor_Girl_Body.png", "ArmDoctor_GirlHair_2.png",
                      "ArmDoctor_GirlHair_1.png", true, false, "ArmDoctor_Girl_sleeve1.png"},
        CharacterCase{1, "ArmDoctor_Boy_Body.png", "ArmDoctor_BoyHair.png", "ArmDoctor_BoyHair.png",
                      false, true, "ArmDoctor_Boy_sleeve2.png"},
        CharacterCase{3, "ArmDoctor_Girl_Body.png", "ArmDoctor_GirlHair_2.png",
                      "ArmDoctor_GirlHair_1.png", true, false, "ArmDoctor_Girl_sleeve1.png"}));

TEST_F(ArmDoctor, StartsWithTheSwollenArmAndTheTreatmentHidden) {
  auto& bridge = eng::bridge::Registry::instance();
  // Both answers are registered before startLevel because the level asks for them while it starts;
  // the icon node and the call order checked below depend on it.
  bridge.add(Velmora::kClass, "isIconLoaded", "()Ljava/lang/String;",
             [](auto&) { return std::string("YES"); });
  bridge.add(Velmora::kClass, "bannerHeight", "()Ljava/lang/String;",
             [](auto&) { return std::string("90"); });
  startLevel();

  EXPECT_EQ(whichLevel, 5);
  EXPECT_EQ(level->step, 1);
  EXPECT_EQ(level->sleeveUpper->pictureName(), "ArmDoctor_Girl_sleeve1.png");
  EXPECT_TRUE(level->swelling->isVisible());
  EXPECT_EQ(level->stain->getOpacity(), 0);
  for (eng::Node* hidden : std::initializer_list<eng::Node*>{
           level->bonePiece, level->bleedingCut, level->boneBreak, level->steelRod, level->boneSet,
           level->plate, level->stitchedWound, level->bandage, level->tipProbe})
    EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
  // These tags are progress counters: the bone piece counts drill moves from 0 to 100, and the
  // stitched wound holds its picture number, from 1 to 6 after five stitches.
  EXPECT_EQ(level->bonePiece->getTag(), 0);
  EXPECT_EQ(level->stitchedWound->getTag(), 1);
  for (eng::ProgressTimer* bar : {level->penLine, level->incision}) {
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_EQ(bar->getMidpoint(), (eng::Vec2{0, 1}));
    EXPECT_EQ(bar->getBarChangeRate(), (eng::Vec2{1, 0}));
    EXPECT_EQ(bar->getPosition(), (eng::Vec2{482, 314}));
  }
  EXPECT_EQ(level->screws[1]->getPosition(), (eng::Vec2{507, 317}));
  EXPECT_EQ(level->screws[2]->getPosition(), (eng::Vec2{451, 307}));
  EXPECT_EQ(level->screws[1]->getOpacity(), 0);
  for (eng::Sprite* tool :
       {level->scissorsTool, level->swabTool, level->penTool, level->cutterTool, level->cottonTool,
        level->holderTool, level->pluckerTool, level->drillTool, level->rodTool, level->plateTool,
        level->screwDriverTool, level->stitchTool, level->bandageTool}) {
    // A waiting tool has scale 0 and already stands at the tray spot, so popping in is only a
    // change of scale. The fixture's jump relies on this when it sets the scissors to 0.
    EXPECT_EQ(tool->getScaleX(), 0.0f) << tool->getName();
    EXPECT_EQ(tool->getPosition(), kTray) << tool->getName();
  }
  EXPECT_EQ(level->tipProbe->getLocalZOrder(), 10);

  // This level places the icon ad before it starts the banner refresh.
  std::vector<std::string> calls = host.callNames();
  // Without this check a missing call would give -1 and pass the comparison below.
  ASSERT_GE(indexOf(calls, "isIconLoaded"), 0);
  EXPECT_LT(indexOf(calls, "isIconLoaded"), indexOf(calls, "bannerHeight"));
  ASSERT_NE(level->iconAd, nullptr);
  // The icon's node stands 10 points below the stored ad position, so the two y values are not
  // interchangeable.
  EXPECT_EQ(level->iconAd->getPosition(), (eng::Vec2{83, 777}));
  EXPECT_EQ(StoreiconadX, 83);
  EXPECT_EQ(StoreiconadY, 787);

  // The eyes: open 5 s, shut 0.5 s.
  host.advance(4.9);
  EXPECT_FALSE(level->eyesClosed->isVisible());
  host.advance(0.2);
  EXPECT_TRUE(level->eyesClosed->isVisible());
  host.advance(0.5);
  EXPECT_FALSE(level->eyesClosed->isVisible());
}

TEST_F(ArmDoctor, ScissorsCutAlongTheSleeveOnTheirFirstTouchOfTheStain) {
  startAt(1);
  EXPECT_TRUE(handShown()) << "the hand slides from the scissors to the stain";
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_FALSE(handShown());
  host.touchMove({384, 180});
  EXPECT_TRUE(level->toolHeld) << "not there yet";
  // The cut begins on the move itself, with the finger still down: the step advances and the tool
  // is let go at once.
  host.touchMove({430, 260});
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(level->step, 2);
  host.touchUp();
  // The tool is no longer held, so lifting the finger sends nothing back to the tray and the sound
  // for that stays silent.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);

  // From here the scissors move by themselves: at the start of the sleeve by 0.55 s, turned by
  // 0.75 s, at its far end by 2.75 s and parked out of sight by 3.35 s.
  host.advance(0.55);
  EXPECT_EQ(level->scissorsTool->getPosition(), (eng::Vec2{357, 320}));
  host.advance(0.2);
  EXPECT_FLOAT_EQ(level->scissorsTool->getRotation(), -15.0f);
  ASSERT_EQ(host.audio().events.empty(), false);
  auto cutter = std::find_if(host.audio().events.begin(), host.audio().events.end(),
                             [](const plat::AudioEvent& e) { return e.name == "DT_cutter.mp3"; });
  ASSERT_NE(cutter, host.audio().events.end());
  EXPECT_TRUE(cutter->loop);
  // The id is copied now because the event list grows as time advances, which can invalidate the
  // iterator.
  unsigned id = cutter->id;
  host.advance(2.0);
  EXPECT_EQ(level->scissorsTool->getPosition(), (eng::Vec2{598, 364}));
  EXPECT_TRUE(std::any_of(host.audio().events.begin(), host.audio().events.end(),
                          [id](const plat::AudioEvent& e) {
                            // The stop is matched by the id of the started effect, so the end of
                            // some other sound does not count.
                            return e.kind == plat::AudioEvent::Kind::EffectStop && e.id == id;
                          }))
      << "the looping cut stops at the end of the sleeve";
  host.advance(0.6);
  EXPECT_EQ(level->scissorsTool->getPosition(), (eng::Vec2{5000, 5000}));
  EXPECT_EQ(level->scissorsTool->getOpacity(), 0);
  EXPECT_GT(level->swabTool->getScaleX(), 0.0f) << "the swab came in at 2.7 s";
}

// The steps whose effect counts qualifying moves: the tip or tool over the target advances it by
// one per move; the move after it is full ends the step wherever the finger is.
struct CountedCase {
  // One row describes a whole step, so the same test body can run for swab, pen, cutter, cotton
  // and drill.
  int step;
  eng::Vec2 finger;  // over the target
  eng::Vec2 short_;  // tool box over the target but its tip off it (or far away)
  int full;
  // Reads the step's progress as a number rising from 0 to full, whichever way the effect itself
  // runs. The cotton fades the cut out, so its row gives 255 minus the opacity.
  int (*value)(Level&);
  // True where the panel's progress bar follows the count; the pen and cutter rows have a line
  // that fills instead.
  bool bar;
  Pick tool;
  float leaves;  // seconds from the end of the step until the tool is off the right edge
};

void PrintTo(const CountedCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

// The finger points allow for each tool's tip. The pen's tip is 76 left of and 59 below the
// finger, so (558, 373) puts it at (482, 314), the centre of the line. With the finger itself at
// (482, 314) the tip is at (406, 255) and misses, which makes that the row's short_ point.
const CountedCase kCounted[] = {
    {2,
     {440, 236},
     {485, 150},
     255,
     [](Level& l) { return l.stain->getOpacity(); },
     true,
     [](Level& l) { return l.swabTool; },
     1.0f},
    {3,
     {558, 373},
     {482, 314},
     100,
     [](Level& l) { return static_cast<int>(l.penLine->getPercentage()); },
     false,
     [](Level& l) { return l.penTool; },
     1.0f},
    {4,
     {642, 284},
     {482, 314},
     100,
     [](Level& l) { return static_cast<int>(l.incision->getPercentage()); },
     false,
     [](Level& l) { return l.cutterTool; },
     1.0f},
    {5,
     {482, 314},
     {482, 160},
     255,
     [](Level& l) { return 255 - l.bleedingCut->getOpacity(); },
     true,
     [](Level& l) { return l.cottonTool; },
     1.0f},
    {8,
     {572, 272},
     {482, 314},
     100,
     [](Level& l) { return l.bonePiece->getTag(); },
     true,
     [](Level& l) { return l.drillTool; },
     1.2f},
};

class ArmDoctorCounted : public ArmDoctorFixture,
                         public ::testing::WithParamInterface<CountedCase> {};

TEST_P(ArmDoctorCounted, TakesExactlyItsCountThenOneMoveMore) {
  const CountedCase& c = GetParam();
  startAt(c.step);
  eng::Sprite* tool = c.tool(*level);
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_TRUE(arrowShown(15)) << "the arrow is on the target";
  // The tool's picture may cover the target here, yet the count must stay 0; otherwise the exact
  // totals below would be one too high.
  host.touchMove(c.short_);
  EXPECT_EQ(c.value(*level), 0) << "only the working tip counts";
  // Both ends of the rub lie on the target, so each move adds one: 254 moves for a full count of
  // 255, then a single move to fill it.
  rub(c.finger, c.finger + eng::Vec2{4, 0}, c.full - 1);
  EXPECT_EQ(c.value(*level), c.full - 1);
  host.touchMove(c.finger);
  EXPECT_EQ(c.value(*level), c.full);
  if (c.bar) {
    EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), 100.0f);
  }
  // A full count alone does not end the step; the tool stays in hand until another move arrives.
  EXPECT_EQ(level->step, c.step);
  EXPECT_TRUE(level->toolHeld);
  // This move is far from the target, which shows that the end depends on the count and not on the
  // place. It adds nothing to the count either.
  host.touchMove(kNowhere);
  EXPECT_EQ(level->step, c.step + 1);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(c.value(*level), c.full);
  // Eased tools fly off at once; the drill waits 0.2 s first.
  const float endX = tool->getPositionX() + 768;
  // Brackets the arrival: a tool due at 1.0 s must still be moving at 0.9 s and be done at 1.05 s,
  // and the drill, due at 1.2 s, at 1.1 s and 1.25 s.
  host.advance(c.leaves - 0.1);
  EXPECT_GT(tool->getNumberOfRunningActions(), 0) << "still on its way";
  EXPECT_LT(tool->getPositionX(), endX - 1);
  host.advance(0.15);
  EXPECT_EQ(tool->getNumberOfRunningActions(), 0) << "gone by " << c.leaves << " s";
  EXPECT_FLOAT_EQ(tool->getPositionX(), endX) << "flown off the right edge";
  host.touchUp();
  EXPECT_FALSE(level->tipProbe->isVisible());
}

// Test names must be unique within a suite, so each step may have only one row in the table.
INSTANTIATE_TEST_SUITE_P(Steps, ArmDoctorCounted, ::testing::ValuesIn(kCounted),
                         [](const ::testing::TestParamInfo<CountedCase>& i) {
                           return "Step" + std::to_string(i.param.step);
                         });

class ArmDoctorInterrupted : public ArmDoctorFixture,
                             public ::testing::WithParamInterface<CountedCase> {};

TEST_P(ArmDoctorInterrupted, KeepsTheProgressAndTheBarAcrossARelease) {
  const CountedCase& c = GetParam();
  startAt(c.step);
  host.touchDown(kTray);
  rub(c.finger, c.finger + eng::Vec2{4, 0}, 40);
  ASSERT_EQ(c.value(*level), 40);
  float shown = level->gamePanel->progressFront->getPercentage();
  // Forty moves show as about 15.7 percent where full is 255, and as 40 percent for the drill,
  // where full is 100.
  EXPECT_NEAR(shown, 40.0f * 100 / c.full, 1e-3);
  host.touchUp();
  host.advance(1.0);
  EXPECT_EQ(c.value(*level), 40);
  EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), shown);
  EXPECT_FLOAT_EQ(level->gamePanel->progressBack->getPositionY(), 950.0f) << "still on screen";

  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  // Picking the tool up again empties the bar on screen but not the count, which is still 40.
  EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), 0.0f);
  host.touchMove(kNowhere);
  EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), 0.0f);
  // The first move back on the target brings the bar up to the whole count at once, 41 of 255 or
  // about 16.1 percent, rather than starting again from one.
  host.touchMove(c.finger);
  EXPECT_EQ(c.value(*level), 41);
  EXPECT_NEAR(level->gamePanel->progressFront->getPercentage(), 41.0f * 100 / c.full, 1e-3);
}

// Rows 0, 3 and 4 are steps 2, 5 and 8, the ones whose bar flag is true. The indices have to
// follow if the table is reordered.
INSTANTIATE_TEST_SUITE_P(BarSteps, ArmDoctorInterrupted,
                         ::testing::Values(kCounted[0], kCounted[3], kCounted[4]),
                         [](const ::testing::TestParamInfo<CountedCase>& i) {
                           return "Step" + std::to_string(i.param.step);
                         });

TEST_F(ArmDoctor, DrillSpinsOnlyWhileHeld) {
  startAt(8);
  host.touchDown(kTray);
  // Long enough for the spin to have changed the picture, so the return to the tray picture below
  // proves something.
  host.advance(0.3);
  EXPECT_EQ(level->drillTool->pictureName(), "ArmDoctor_drill_2.png");
  host.touchUp();
  // By now the way back is over too; an action still running would mean that the spin had outlived
  // the touch.
  host.advance(0.6);
  EXPECT_EQ(level->drillTool->getNumberOfRunningActions(), 0);
  EXPECT_EQ(level->drillTool->pictureName(), "ArmDoctor_drill_panel.png");
}

TEST_F(ArmDoctor, ScrewsAreInOnceEachButSoundOnEveryHit) {
  startAt(11);
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_TRUE(arrowShown(1));
  EXPECT_TRUE(arrowShown(2));
  eng::Vec2 onScrew1 = level->screws[1]->getPosition() + kScrewdriverFromTip;
  host.touchMove(onScrew1);
  // Tag 50 marks a screw that is in and -1 one that is not; the step ends when both are in.
  EXPECT_EQ(level->screws[1]->getTag(), 50);
  EXPECT_EQ(level->screws[1]->pictureName(), "ArmDoctor_Screw_Attatched.png");
  EXPECT_FALSE(arrowShown(1));
  EXPECT_TRUE(arrowShown(2));
  // Two more moves on the same screw, one point away and back. They add sounds but no progress,
  // because the other screw is still missing.
  host.touchMove(onScrew1 + eng::Vec2{1, 0});
  host.touchMove(onScrew1);
  EXPECT_EQ(played("ScrewSound.mp3"), 3) << "every hit sounds";
  EXPECT_EQ(level->step, 11);
  EXPECT_EQ(level->screws[2]->getTag(), -1);

  // The finger goes to (556, 473). Unlike the counted steps, the step ends on the very move that
  // completes it, without one more.
  host.touchMove(level->screws[2]->getPosition() + kScrewdriverFromTip);
  EXPECT_EQ(level->step, 12);
  EXPECT_EQ(played("ScrewSound.mp3"), 4);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.advance(1.1);
  EXPECT_TRUE(handShown()) << "the hand presses on the holder";
  EXPECT_EQ(level->holderTool->getScaleX(), 0.0f)
      << "no tool comes in for the tap (this test never put the holder on)";
}

TEST_F(ArmDoctor, TappingTheHolderTakesItOff) {
  // Starts at step 6 instead of jumping straight to 12, because the tap needs a holder that has
  // really been put on the arm.
  startAt(6);
  press(kTray, {577, 338}, 20);
  ASSERT_EQ(level->step, 7);
  host.touchUp();
  host.advance(1.6);
  EXPECT_EQ(level->holderTool->pictureName(), "ArmDoctor_ArmHolder_Use_4.png") << "closed";

  // Skips steps 7 to 11 by setting the step and running PlayFunc, as the fixture's jump does, but
  // on the same level, so the holder stays on.
  level->step = 12;
  level->PlayFunc();
  host.tick();
  // A tap beside the holder must not end the step.
  host.tap(kNowhere);
  EXPECT_EQ(level->step, 12);
  std::size_t picks = played("tools_picked.mp3");
  // The tap sounds like picking up a tool, yet no tool is held afterwards: the holder goes away by
  // itself.
  host.tap({577, 338});
  EXPECT_EQ(level->step, 13);
  EXPECT_EQ(played("tools_picked.mp3"), static_cast<long>(picks) + 1);
  EXPECT_FALSE(level->toolHeld);
  // Within this time the holder has faded and the stitched wound has taken the place of the
  // swelling and the plate.
  host.advance(0.55);
  EXPECT_EQ(level->holderTool->getOpacity(), 0);
  EXPECT_TRUE(level->stitchedWound->isVisible());
  EXPECT_FALSE(level->swelling->isVisible());
  EXPECT_FALSE(level->plate->isVisible());
}

TEST_F(ArmDoctor, StitchesWaitForTheStitchAndTheMoveAfterTheFifthEndsTheStep) {
  startAt(13);
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  for (int t = 1; t <= 5; ++t) {
    eng::Vec2 finger = level->stitchPoints[t] + kStitcherFromTip;
    host.touchMove(finger);
    // The tag runs one ahead of the stitches, since the wound starts at 1: the first stitch makes
    // it 2 and the fifth 6.
    EXPECT_EQ(level->stitchedWound->getTag(), t + 1);
    EXPECT_EQ(level->stitchedWound->pictureName(),
              "ArmDoctor_Stitch_Cut_" + std::to_string(t + 1) + ".png");
    host.tick();
    // Also keeps t + 1 within the points 1 to 5.
    if (t < 5) {
      // The arrow moved on, but the next point takes nothing while the stitch runs (0.5 s).
      EXPECT_NEAR(level->hints->arrowHints[14]->getPositionX(), level->stitchPoints[t + 1].x, 0.01);
      // Tried too early, the next point is ignored. After the wait the loop moves to the same
      // point again, and then it counts.
      host.touchMove(level->stitchPoints[t + 1] + kStitcherFromTip);
      EXPECT_EQ(level->stitchedWound->getTag(), t + 1);
      host.advance(0.5);
    } else {
      EXPECT_FALSE(arrowShown(15)) << "no arrow after the fifth stitch";
    }
  }
  EXPECT_EQ(played("Stapler_1.mp3"), 5);
  EXPECT_EQ(level->step, 13);
  // Only one tick has passed since the fifth stitch, so this last move does not have to wait out
  // the 0.5 s.
  host.touchMove(kNowhere);
  EXPECT_EQ(level->step, 14);
  EXPECT_EQ(level->stitchedWound->getTag(), 6);
}

TEST_F(ArmDoctor, BackKeyAndTouchesDoNothingOnceComplete) {
  startAt(15);
  EXPECT_FALSE(level->bandageTool->isVisible());
  EXPECT_TRUE(level->bandage->isVisible());
  ASSERT_GT(level->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  // Counted after the jump, so sounds made on reaching the last step are not taken for answers to
  // the touches below.
  std::size_t sounds = host.audio().effectNames().size();
  host.back();
  // Presses where earlier steps reacted: the tray, the holder and the middle of the wound. Each
  // drag then ends where the bandage is put on.
  for (eng::Vec2 p : {kTray, eng::Vec2{577, 338}, eng::Vec2{482, 314}}) {
    host.touchDown(p);
    host.drag({473, 318}, 5);
    host.touchUp();
  }
  // The same level still runs, so the back key did not leave it.
  EXPECT_EQ(level, runningLevel());
  EXPECT_EQ(level->step, 15);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(host.audio().effectNames().size(), sounds);
}

// The layout factors are 1 under the game's design resolution; on a stretched scene (x 2,
// y 1.5) the level's second copy of layoutScale holds the first's value too.
TEST_F(ArmDoctor, KeepsASecondLayoutScaleEqualToTheFirst) {
  // Set before the level starts, so that it is built with the stretched factors. Their mean is (2
  // + 1.5) / 2 = 1.75; with both at 1, a second copy that merely defaulted to 1 would go
  // unnoticed.
  eng::SceneManager::instance().getView()->setDesignResolutionSize(1536, 1536,
                                                                   eng::ResolutionPolicy::ExactFit);
  startLevel();
  EXPECT_EQ(level->layoutScale, 1.75f);
  EXPECT_EQ(level->layoutScale2, 1.75f);
}

}  // namespace
