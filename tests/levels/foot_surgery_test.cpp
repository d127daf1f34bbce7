// The foot surgery level's steps at their edges: what a touch may and may not do in each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/bridge/registry.h"
#include "foot_surgery_fixture.h"
#include "game/ads/velmora.h"
#include "game/app/globals.h"

namespace {

using FootSurgery = FootSurgeryFixture;
using Level = FootSurgeryLevelPlay;

constexpr eng::Vec2 kTray = FootSurgeryFixture::kTray;
constexpr eng::Vec2 kNowhere = FootSurgeryFixture::kNowhere;
// Finger to working tip (the inverse of the tools' offsets).
constexpr eng::Vec2 kToRemoverTip{45, 75};
// This one runs the other way from the remover's: added to the point the tip must reach, it gives
// where the finger goes. For a tip at (461, 543) the finger is at (566, 709), since the tip works
// 105 left of and 166 below it.
constexpr eng::Vec2 kScrewdriverFromTip{105, 166};
constexpr eng::Vec2 kStitcherFromTip{86, 70};

// Index of the first entry equal to the name, or -1 when it is absent. A caller comparing two
// indices has to rule out -1 first, because -1 would pass as "earlier" than any real position.
long indexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}

TEST_F(FootSurgery, StartsWithTheDirtyBleedingFootAndEverythingElseAway) {
  // The bridge answers are registered before startLevel(), since the level asks for them while it
  // is being set up.
  auto& bridge = eng::bridge::Registry::instance();
  bridge.add(Velmora::kClass, "isIconLoaded", "()Ljava/lang/String;",
             [](auto&) { return std::string("YES"); });
  bridge.add(Velmora::kClass, "bannerHeight", "()Ljava/lang/String;",
             [](auto&) { return std::string("90"); });
  startLevel();

  EXPECT_EQ(whichLevel, 3);
  EXPECT_EQ(level->step, 1);
  for (eng::Sprite* shown : {level->dirt[1], level->dirt[2], level->dirt[3], level->veins,
                             level->cut, level->cutBlood}) {
    EXPECT_TRUE(shown->isVisible()) << shown->getName();
    EXPECT_EQ(shown->getOpacity(), 255) << shown->getName();
  }
  for (eng::Sprite* hidden : {level->openBone, level->stitchedCut, level->footBandAid})
    EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
  // The ointment and the tools wait at scale 0, not with their visible flag off, so the checks
  // here read the scale.
  EXPECT_EQ(level->ointment->getScaleX(), 0.0f);
  EXPECT_EQ(level->stitchedCut->getTag(), 1);
  for (eng::Sprite* tool :
       {level->clothTool, level->bloodRemoverTool, level->tubeTool, level->injectionTool,
        level->xrayTool, level->holders[1], level->holders[2], level->screwHolder,
        level->screwDriver, level->stitchTool, level->bandAidTool})
    EXPECT_EQ(tool->getScaleX(), 0.0f) << tool->getName();
  EXPECT_EQ(level->holders[1]->getPosition(), (eng::Vec2{304, 130}));
  EXPECT_EQ(level->holders[2]->getPosition(), (eng::Vec2{464, 130}));
  for (int k = 1; k <= 6; ++k) {
    // The screws start transparent and stand (3, 14) off their points. That offset is what lets
    // the screw test see each one jump exactly onto its point when it is driven.
    EXPECT_EQ(level->screws[k]->getOpacity(), 0) << k;
    EXPECT_EQ(level->screws[k]->getPosition(), level->screwPoints[k] + (eng::Vec2{3, 14})) << k;
  }
  EXPECT_FALSE(level->tipProbe->isVisible());
  EXPECT_EQ(level->tipProbe->getLocalZOrder(), 10);

  // The banner refresh starts before the icon ad is placed; the frame stands 10 below its point.
  std::vector<std::string> calls = host.callNames();
  // This has to be an assertion: with no bannerHeight call the index would be -1 and the order
  // check below would pass for nothing.
  ASSERT_GE(indexOf(calls, "bannerHeight"), 0);
  EXPECT_LT(indexOf(calls, "bannerHeight"), indexOf(calls, "isIconLoaded"));
  ASSERT_NE(level->iconAd, nullptr);
  EXPECT_EQ(level->iconAd->getPosition(), (eng::Vec2{83, 787}));
  EXPECT_EQ(StoreiconadX, 83);
  EXPECT_EQ(StoreiconadY, 797);
}

TEST_F(FootSurgery, NoPickBeforeTheClothHasPoppedIn) {
  startLevel();
  host.advance(0.5);
  host.tap(kTray);
  EXPECT_FALSE(level->toolHeld) << "at scale 0 the cloth takes no touch";
  host.advance(0.7);
  // Guards the premise of the second tap: 1.2 s in, the cloth must still be running its pop-in, or
  // the tap would be testing something else.
  ASSERT_GT(level->clothTool->getNumberOfRunningActions(), 0);
  host.tap(kTray);
  EXPECT_FALSE(level->toolHeld) << "popping in";
  EXPECT_EQ(played("tools_picked.mp3"), 0);
  host.advance(1.0);
  EXPECT_TRUE(handShown()) << "the hand presses on the cloth a second after it arrives";
  host.touchDown(kTray);
  EXPECT_TRUE(level->toolHeld);
  EXPECT_EQ(level->clothTool->pictureName(), "FootSurgery_ClothTool.png");
  // Picking the tool swaps the hints: the pressing hand goes and an arrow appears on each target.
  EXPECT_FALSE(handShown());
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(arrowShown(k)) << "arrow on dirt " << k;
}

TEST_F(FootSurgery, ClothCleansEverySpotItTouchesByOneAndEndsWhenAllThreeAreClean) {
  startAt(1);
  host.touchDown(kTray);
  // At (380, 640) the cloth covers dirt spots 1 and 3, not 2.
  host.touchMove({380, 640});
  // One move takes one unit of opacity from every spot under the cloth, not one unit in total.
  EXPECT_EQ(level->dirt[1]->getOpacity(), 254);
  EXPECT_EQ(level->dirt[3]->getOpacity(), 254);
  EXPECT_EQ(level->dirt[2]->getOpacity(), 255);
  // Full progress is three spots of 255 units, 765 in all. The single move above cleaned one unit
  // from each of two spots, hence 2 / 765.
  EXPECT_NEAR(level->gamePanel->progressFront->getPercentage(), 2.0f / 765 * 100, 1e-3);

  // With the first move above, 254 more make 255, which takes both spots from opaque to exactly 0.
  rub({381, 640}, {380, 640}, 254);
  EXPECT_EQ(level->dirt[1]->getOpacity(), 0);
  EXPECT_EQ(level->dirt[3]->getOpacity(), 0);
  EXPECT_FALSE(arrowShown(1));
  EXPECT_TRUE(arrowShown(2));
  rub({381, 640}, {380, 640}, 5);
  EXPECT_EQ(level->dirt[2]->getOpacity(), 255) << "clean spots take no more moves";

  // Spot 2 alone: 255 moves, the last of which ends the step (765 in all).
  host.touchMove({496, 501});
  // One move onto the spot and 253 rubs leave 255 - 254 = 1, so the next single move is the one
  // that must finish the step.
  rub({497, 501}, {496, 501}, 253);
  EXPECT_EQ(level->dirt[2]->getOpacity(), 1);
  EXPECT_EQ(level->step, 1);
  host.touchMove({497, 501});
  EXPECT_EQ(level->dirt[2]->getOpacity(), 0);
  EXPECT_EQ(level->step, 2);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_GT(played("towel_face_clean.mp3"), 0);
  // The test makes 515 moves in this step, so a sound on each move would go far past this limit.
  EXPECT_LE(played("towel_face_clean.mp3"), 10) << "at most once a second";
  host.touchUp();
  // The step ended while the finger was still down and released the tool, so lifting the finger
  // must not count as dropping it.
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  host.advance(1.05);
  EXPECT_GT(level->clothTool->getPositionX(), 768) << "flown off the right edge";
  EXPECT_GT(level->bloodRemoverTool->getScaleX(), 0.0f) << "the blood remover pops in";
}

TEST_F(FootSurgery, BloodRemoverWorksWithItsTipAndEndsOnTheMoveAfterTheBloodIsGone) {
  startAt(2);
  // Taking the tip offset away from the blood's position gives the finger point that puts the tip
  // on the blood's centre.
  eng::Vec2 onBlood = level->cutBlood->getPosition() - kToRemoverTip;
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  // The tool's box overlaps the top of the blood, but its tip is above it.
  host.touchMove({418, 760});
  EXPECT_EQ(level->cutBlood->getOpacity(), 255);
  host.touchMove(onBlood);
  EXPECT_EQ(level->cutBlood->getOpacity(), 254);
  rub(onBlood + eng::Vec2{5, 0}, onBlood, 254);
  EXPECT_EQ(level->cutBlood->getOpacity(), 0);
  EXPECT_FLOAT_EQ(level->gamePanel->progressFront->getPercentage(), 100.0f);
  // Unlike the cloth, the step is still open here although the blood is at 0 and the bar is full:
  // 1 + 254 moves clean it, and the end is noticed on the move after.
  EXPECT_EQ(level->step, 2);
  // The next move ends the step wherever the tool is.
  host.touchMove(kNowhere);
  EXPECT_EQ(level->step, 3);
  EXPECT_EQ(level->bloodRemoverTool->pictureName(), "FootSurgery_BugTool_2.png");
  host.touchUp();
  host.advance(1.05);
  EXPECT_GT(level->tubeTool->getScaleX(), 0.0f);
}

// Steps finished by holding the tool over one point: where the tool settles, what it sounds,
// and when the next step comes in.
using Pick = eng::Sprite* (*)(Level&);

// One row of the placement table. The tools are picked by functions because the rows are built
// before a level exists; each is called with the running level inside the test.
struct PlacementCase {
  int step;
  Pick tool;
  eng::Vec2 target;  // design point the tool's box has to contain
  eng::Vec2 settle;  // where the tool stands 0.5 s after
  const char* sound;
  float soundAt;  // seconds after the placement
  float nextAt;   // PlayFunc of the next step
  Pick nextTool;  // null: the level completes
};

// googletest calls this to name the row in failure messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << "step " << c.step;
}

class FootSurgeryPlacement : public FootSurgeryFixture,
                             public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FootSurgeryPlacement, SettlesSoundsAndBringsInTheNextStep) {
  const PlacementCase& c = GetParam();
  startAt(c.step);
  eng::Sprite* tool = c.tool(*level);
  press(kTray, c.target, 1);  // one move, so that the clock below starts at the placement
  EXPECT_EQ(level->step, c.step + 1);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0) << "not held any more";
  const double t0 = host.time();
  // Advances to a time counted from the placement, not by a length, so frame rounding does not add
  // up from one check to the next. A time already passed does nothing.
  auto until = [&](double t) {
    double left = t0 + t - host.time();
    if (left > 0) host.advance(left);
  };
  // The last step has no next tool; there the sign that the step's follow-up has run is the
  // band-aid showing on the foot.
  auto nextIsIn = [&] {
    return c.nextTool ? c.nextTool(*level)->getScaleX() > 0 : level->footBandAid->isVisible();
  };
  // The checks must run in time order, as the clock cannot go back. A follow-up due before the
  // settle check at 0.55 s is tested for absence first: the band-aid, due at 0.5 s, is looked for
  // at 0.45 s. Later ones are tested after the sound.
  if (c.nextAt < 0.55f) {
    until(c.nextAt - 0.05);
    EXPECT_FALSE(nextIsIn()) << "not yet";
  }
  until(0.55);
  EXPECT_NEAR(tool->getPositionX(), c.settle.x, 0.01);
  EXPECT_NEAR(tool->getPositionY(), c.settle.y, 0.01);
  until(c.soundAt + 0.05);
  EXPECT_EQ(played(c.sound), 1) << c.sound;
  if (c.nextAt >= 0.55f) {
    until(c.nextAt - 0.05);
    EXPECT_FALSE(nextIsIn()) << "not yet";
  }
  until(c.nextAt + 0.1);
  EXPECT_TRUE(nextIsIn());
  // After the last placement the tool itself is gone, and a little over a second later the next
  // button is animating.
  if (!c.nextTool) {
    EXPECT_EQ(level->bandAidTool->getScaleX(), 0.0f);
    until(c.nextAt + 1.2);
    EXPECT_GT(level->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  }
}

// The settle point is the tool's centre, so a tool that works with a corner stands half its size
// away from the target. The tube's top-left corner on (418, 614) puts its centre at (418 + 80, 614
// - 100) = (498, 514); the needle's bottom-left corner gives (418 + 90, 614 + 90) = (508, 704).
// The other three settle on the target itself.
INSTANTIATE_TEST_SUITE_P(
    Steps, FootSurgeryPlacement,
    ::testing::Values(
        // The tube's nozzle (top-left corner of 160 x 200) comes to rest on the ointment.
        PlacementCase{3,
                      [](Level& l) { return l.tubeTool; },
                      {418, 614},
                      {498, 514},
                      "tube.mp3",
                      0.5f,
                      3.0f,
                      [](Level& l) { return l.injectionTool; }},
        // The needle (bottom-left corner of 180 x 180) on the cut.
        PlacementCase{4,
                      [](Level& l) { return l.injectionTool; },
                      {418, 614},
                      {508, 704},
                      "injection_levels.mp3",
                      0.5f,
                      3.5f,
                      [](Level& l) { return l.xrayTool; }},
        PlacementCase{5,
                      [](Level& l) { return l.xrayTool; },
                      {415, 679},
                      {415, 679},
                      "beep.mp3",
                      2.5f,
                      4.5f,
                      [](Level& l) { return l.holders[1]; }},
        PlacementCase{9,
                      [](Level& l) { return l.screwHolder; },
                      {397, 639},
                      {397, 639},
                      "metalhitsound.mp3",
                      0.5f,
                      1.0f,
                      [](Level& l) { return l.screwDriver; }},
        PlacementCase{13,
                      [](Level& l) { return l.bandAidTool; },
                      {373, 590},
                      {373, 590},
                      "bandAidsound.mp3",
                      0.5f,
                      0.5f,
                      nullptr}),
    [](const ::testing::TestParamInfo<PlacementCase>& i) {
      // The name becomes part of the test's name, where googletest accepts letters, digits and
      // underscores, and it must differ for each row.
      return "Step" + std::to_string(i.param.step);
    });

TEST_F(FootSurgery, OintmentSpreadsAndTheVeinsFade) {
  startAt(3);
  press(kTray, {418, 614}, 20);
  host.touchUp();
  host.advance(2.6);
  EXPECT_NEAR(level->ointment->getScaleX(), 1.0f, 1e-4);
  // The veins keep full opacity while the ointment spreads; both fade together afterwards and are
  // gone by the second check.
  EXPECT_EQ(level->veins->getOpacity(), 255);
  host.advance(1.6);
  EXPECT_EQ(level->ointment->getOpacity(), 0);
  EXPECT_EQ(level->veins->getOpacity(), 0);
}

TEST_F(FootSurgery, HoldersGoOneAtATimeAndNotWhileOneSlides) {
  startAt(6);
  const eng::Vec2* tray = FootSurgeryFixture::kHolderTray;
  EXPECT_TRUE(arrowShown(1));
  EXPECT_TRUE(arrowShown(2));

  // Holder 1 onto the cut: it slides to its place; holder 2 is locked until it gets there.
  press(tray[1], level->cut->getPosition(), 20);
  // Tag 50 marks the holder as placed as soon as it touches the cut, before it has reached its
  // place. heldHolder stays at 1 through the slide and is what locks the other holder.
  EXPECT_EQ(level->holders[1]->getTag(), 50);
  EXPECT_EQ(level->heldHolder, 1);
  host.touchUp();
  host.touchDown(tray[2]);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(level->heldHolder, 0);
  EXPECT_EQ(level->holders[1]->getPosition(), level->holderPlaces[1]);
  EXPECT_FALSE(arrowShown(1)) << "placed";
  EXPECT_TRUE(arrowShown(2));

  // A placed holder stays put.
  host.touchDown(level->holderPlaces[1]);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();

  // Holder 2 dropped short slides home; while it does, nothing can be picked.
  press(tray[2], kNowhere, 5);
  // Letting go short of the cut does not clear heldHolder. The slide home keeps the lock as the
  // slide into place does, so no second holder can be taken meanwhile.
  EXPECT_EQ(level->heldHolder, 2);
  host.touchUp();
  EXPECT_EQ(level->heldHolder, 2) << "until it is home";
  host.touchDown(tray[2]);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(level->heldHolder, 0);
  EXPECT_EQ(level->holders[2]->getPosition(), tray[2]);

  press(tray[2], level->cut->getPosition(), 20);
  // The second placement moves the step on at once, while the holder is still sliding; the next
  // test relies on that overlap.
  EXPECT_EQ(level->step, 7);
  host.touchUp();
  host.advance(0.55);
  EXPECT_EQ(level->holders[2]->getPosition(), level->holderPlaces[2]);
  host.advance(0.5);
  EXPECT_TRUE(handShown()) << "the hand presses on the cut";
}

TEST_F(FootSurgery, CutOpenedWhileTheSecondHolderStillSlidesPutsBothHoldersAside) {
  startAt(6);
  const eng::Vec2* tray = FootSurgeryFixture::kHolderTray;
  press(tray[1], level->cut->getPosition(), 20);
  host.touchUp();
  host.advance(0.55);
  press(tray[2], level->cut->getPosition(), 20);
  ASSERT_EQ(level->step, 7);
  host.touchUp();
  // The cut is tapped at once, while holder 2 is still on its way to its step-6 place.
  ASSERT_GT(level->holders[2]->getNumberOfRunningActions(), 0);
  host.tap(level->cut->getPosition());
  ASSERT_EQ(level->step, 8);
  // Long enough for the half-second slide to have run out, so a slide left running would have
  // dragged holder 2 back to its step-6 place by now.
  host.advance(1.0);
  EXPECT_EQ(level->holders[1]->getPosition(), level->openHolderPlaces[1]);
  EXPECT_EQ(level->holders[2]->getPosition(), level->openHolderPlaces[2]);
  // The lock must be released even though the slide that held it was overtaken by the tap.
  EXPECT_EQ(level->heldHolder, 0);
}

TEST_F(FootSurgery, TapsOpenTheCutLiftTheBoneAndTakeTheHardwareOut) {
  startAt(7);
  host.tap(kNowhere);
  host.tap({418, 900});
  EXPECT_EQ(level->step, 7);

  host.tap(level->cut->getPosition());
  EXPECT_EQ(level->step, 8);
  EXPECT_FALSE(level->cut->isVisible());
  EXPECT_TRUE(level->openBone->isVisible());
  // The holders take their open places with the tap itself, with no slide to wait for.
  EXPECT_EQ(level->holders[1]->getPosition(), level->openHolderPlaces[1]);
  EXPECT_EQ(level->holders[2]->getPosition(), level->openHolderPlaces[2]);
  host.advance(0.6);

  host.tap(level->openBone->getPosition());
  EXPECT_EQ(level->step, 9);
  EXPECT_EQ(level->openBone->pictureName(), "FootSurgery_openBone_2.png");
  host.advance(1.6);
  EXPECT_GT(level->screwHolder->getScaleX(), 0.0f);

  // Straight on to the last tap.
  level->step = 11;
  level->PlayFunc();
  host.advance(0.1);
  host.tap(level->openBone->getPosition());
  EXPECT_EQ(level->step, 12);
  // Halfway through the fade the bone must still be there and the holders not yet gone; the swap
  // to the stitched cut belongs at its end.
  host.advance(0.3);
  EXPECT_TRUE(level->openBone->isVisible());
  EXPECT_GT(level->holders[1]->getOpacity(), 0);
  host.advance(0.3);
  EXPECT_EQ(level->holders[1]->getOpacity(), 0);
  EXPECT_EQ(level->holders[2]->getOpacity(), 0);
  EXPECT_FALSE(level->openBone->isVisible());
  EXPECT_FALSE(level->screwHolder->isVisible());
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(level->screws[k]->isVisible()) << k;
  EXPECT_TRUE(level->stitchedCut->isVisible());
}

TEST_F(FootSurgery, ScrewsGoInOneByOneOntoTheirPointsAndOnlyOnce) {
  startAt(10);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(level->screws[k]->getOpacity(), 255) << k;
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  EXPECT_EQ(level->screwDriver->pictureName(), "FootSurgery__screwDriver_Use.png");
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(arrowShown(k)) << k;

  // A mixed order shows that the screws may be driven in any sequence, unlike the stitches.
  const int order[] = {3, 6, 1, 5, 2, 4};
  for (int i = 0; i < 6; ++i) {
    int k = order[i];
    // The finger is aimed from where the screw stands now, which is off its point until it is
    // driven.
    eng::Vec2 finger = level->screws[k]->getPosition() + kScrewdriverFromTip;
    host.touchMove(finger);
    EXPECT_EQ(level->screws[k]->getTag(), 50) << k;
    EXPECT_EQ(level->screws[k]->pictureName(), "FootSurgery_screw_4.png");
    EXPECT_EQ(level->screws[k]->getPosition(), level->screwPoints[k]) << "exactly on its point";
    EXPECT_FALSE(arrowShown(k));
    EXPECT_EQ(played("ScrewSound.mp3"), i + 1);
    // The sixth screw ends the step in the same move, so there is no next arrow to look for and
    // order[i + 1] would run past the array.
    if (i == 5) break;
    EXPECT_TRUE(arrowShown(order[i + 1]));
    // Over the driven screw again: nothing more.
    host.touchMove(finger + eng::Vec2{2, 0});
    EXPECT_EQ(played("ScrewSound.mp3"), i + 1);
    EXPECT_EQ(level->step, 10);
  }
  EXPECT_EQ(level->step, 11);
  EXPECT_FALSE(level->toolHeld);
}

TEST_F(FootSurgery, SixStitchesFollowTheArrowAndTheNextMoveEndsTheStep) {
  startAt(12);
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  host.tick();
  EXPECT_NEAR(level->hints->arrowHints[14]->getPositionX(), level->stitchPoints[1].x, 0.01);
  EXPECT_NEAR(level->hints->arrowHints[14]->getPositionY(), level->stitchPoints[1].y, 1.0);

  // A stitch point out of turn takes nothing.
  host.touchMove(level->stitchPoints[2] + kStitcherFromTip);
  // The stitches have a fixed order: passing over point 2 first leaves the tag at its starting
  // value.
  EXPECT_EQ(level->stitchedCut->getTag(), 1);

  for (int t = 1; t <= 6; ++t) {
    host.touchMove(level->stitchPoints[t] + kStitcherFromTip);
    // The tag counts from 1 for the open cut, so stitch t leaves it at t + 1 and the sixth at 7.
    // The picture's number follows the tag.
    EXPECT_EQ(level->stitchedCut->getTag(), t + 1);
    EXPECT_EQ(level->stitchedCut->pictureName(),
              "FootSurgery_CutMark_Stitch_" + std::to_string(t + 1) + ".png");
    EXPECT_EQ(played("Stapler_1.mp3"), t);
    host.tick();  // the arrow takes its place in the next frame
    if (t < 6) {
      EXPECT_NEAR(level->hints->arrowHints[14]->getPositionX(), level->stitchPoints[t + 1].x, 0.01);
      EXPECT_NEAR(level->hints->arrowHints[14]->getPositionY(), level->stitchPoints[t + 1].y, 1.0);
    } else {
      EXPECT_FALSE(arrowShown(15)) << "no arrow once all six are in";
    }
  }
  // The sixth stitch alone does not end the step. The next move does, even away from the cut, and
  // it must not add a seventh stitch.
  EXPECT_EQ(level->step, 12);
  host.touchMove(kNowhere);
  EXPECT_EQ(level->step, 13);
  EXPECT_EQ(level->stitchedCut->getTag(), 7);
  EXPECT_FALSE(level->toolHeld);
}

TEST_F(FootSurgery, BackKeyAndTouchesDoNothingOnceComplete) {
  startAt(14);
  ASSERT_GT(level->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  // The count is taken before any input, so that a single sound from the key or the touches below
  // would show.
  std::size_t sounds = host.audio().effectNames().size();
  host.back();
  for (eng::Vec2 p : {kTray, eng::Vec2{418, 614}, eng::Vec2{415, 679}}) {
    host.touchDown(p);
    host.drag({373, 590}, 5);
    host.touchUp();
  }
  // The same layer still running means the back key did not leave the level.
  EXPECT_EQ(level, runningLevel());
  EXPECT_EQ(level->step, 14);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(host.audio().effectNames().size(), sounds);
}

}  // namespace
