// The leg palm level's steps at their edges: what a touch may and may not do in each step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/app/globals.h"
#include "leg_palm_fixture.h"

namespace {

using LegPalm = LegPalmFixture;

constexpr eng::Vec2 kTray = LegPalmFixture::kTray;
constexpr eng::Vec2 kSprayTray = LegPalmFixture::kSprayTray;
constexpr eng::Vec2 kLowTray = LegPalmFixture::kLowTray;
constexpr eng::Vec2 kNowhere = LegPalmFixture::kNowhere;

// One row of the table below: the selected character and the two pictures that depend on it, for
// the leg and for the figure.
struct CharacterCase {
  int whichChar;
  const char* leg;
  const char* character;
};

void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << "whichCharSelected " << c.whichChar;
}

class LegPalmCharacter : public LegPalmFixture,
                         public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(LegPalmCharacter, PicksThePicturesByTheSelectedCharacter) {
  const CharacterCase& c = GetParam();
  // Restored right after the start and before the checks, so that a failing check cannot pass the
  // changed global on to other tests.
  int saved = whichCharSelected;
  whichCharSelected = c.whichChar;
  startLevel();
  whichCharSelected = saved;
  EXPECT_EQ(level->leg->pictureName(), c.leg);
  EXPECT_EQ(level->character->pictureName(), c.character);
  // Compares two yes-or-no answers: the sprite has no width exactly when no picture name is
  // expected. The rows with a picture thus also prove that it was loaded with a size.
  EXPECT_EQ(level->character->getContentSize().width == 0, std::string(c.character).empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, LegPalmCharacter,
                         ::testing::Values(CharacterCase{1, "leg_boy.png", "LegPalm_boy.png"},
                                           CharacterCase{2, "leg_girl.png", "LegPalm_girl.png"},
                                           CharacterCase{3, "LegPalm_Log.png", ""}));

TEST_F(LegPalm, NoToolOrHintBeforeTheFirstSecondAndNoPickWhilePoppingIn) {
  startLevel();
  // PlayFunc first runs within the first second, so at this point no tool has begun to grow.
  host.advance(0.5);
  for (eng::Sprite* tool : {level->tweezersTool, level->creamTool, level->cottonTool,
                            level->sprayTool, level->bandAidTool, level->laserTool, level->iceTool,
                            level->magnifierTool, level->stitchTool, level->bandageTool})
    EXPECT_EQ(tool->getScaleX(), 0.0f) << tool->getName();
  EXPECT_FALSE(handHintShown(level));

  // Near, and exactly on, the tray spot while the tweezers are still at scale 0.
  host.tap(kTray + eng::Vec2{10, 5});
  EXPECT_FALSE(level->toolHeld);
  host.tap(kTray);
  EXPECT_FALSE(level->toolHeld) << "a point-sized box does not take a pick";

  // Popping in (scale rising, action running): a touch in the middle of it does nothing.
  host.advance(0.7);
  ASSERT_GT(level->tweezersTool->getNumberOfRunningActions(), 0);
  host.touchDown(kTray);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();
  EXPECT_EQ(played("tools_picked.mp3"), 0);

  // Popped in: the press hint is on, and the same touch now picks.
  host.advance(1.2);
  EXPECT_FLOAT_EQ(level->tweezersTool->getScaleX(), 1.0f);
  EXPECT_TRUE(handHintShown(level));
  // The same touch at the same point as before, so the only difference is that the pop-in is over.
  host.touchDown(kTray);
  EXPECT_TRUE(level->toolHeld);
  EXPECT_EQ(level->tweezersTool->pictureName(), "LegPalm_Tweesers_1.png");
  EXPECT_EQ(level->tweezersTool->getLocalZOrder(), 5);
  EXPECT_EQ(played("tools_picked.mp3"), 1);
  EXPECT_FALSE(handHintShown(level)) << "the hand gives way to the arrows on the splinters";
}

TEST_F(LegPalm, OneMoveTakesBothSplintersItsTipTouches) {
  startAt(1);
  host.touchDown(kTray);
  // The tip at (294, 488) touches glass splinter 3 and wood splinter 4.
  host.touchMove({249, 428});
  EXPECT_EQ(level->splinters[3]->getTag(), 100);
  EXPECT_EQ(level->splinters[4]->getTag(), 100);
  EXPECT_FALSE(level->splinters[3]->isVisible());
  EXPECT_FALSE(level->splinters[4]->isVisible());
  EXPECT_EQ(level->splinters[1]->getTag(), -1);
  EXPECT_EQ(played("Pluck.mp3"), 2);
  // Both splinters are taken in the one move, but there is a single slot for the load. Splinter 4
  // is handled after 3 and overwrites it, so the tweezers show the wood picture.
  EXPECT_EQ(level->pieceInTransit, 4);
  EXPECT_EQ(level->tweezersTool->pictureName(), "LegPalm_Tweesers_2.png") << "carrying wood";
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(level->step, 1);

  // The finger stays down and passes the empty places again: nothing more is taken.
  host.drag({249, 440}, 5);
  host.touchUp();
  EXPECT_EQ(played("Pluck.mp3"), 2);
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0) << "the tweezers were not held";
}

TEST_F(LegPalm, TweezersCannotBePickedWhileCarryingASplinterAway) {
  startAt(1);
  // The offset of the tip is subtracted to get the finger position that puts the tip on the
  // splinter.
  press(kTray, level->splinters[2]->getPosition() - eng::Vec2{45, 60}, 10);
  host.touchUp();
  ASSERT_EQ(level->pieceInTransit, 2);

  // Mid-flight, on the tweezers where they are.
  host.advance(0.6);
  // Aims at where the tweezers are at this moment, so that the refusal cannot come from touching
  // beside them.
  host.touchDown(level->tweezersTool->getPosition());
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();

  // Even idle and back on the tray, a carried piece keeps them locked.
  level->tweezersTool->stopAllActions();
  level->tweezersTool->setPosition(level->toolHome);
  level->tweezersTool->setScale(1);
  host.touchDown(kTray);
  EXPECT_FALSE(level->toolHeld);
  host.touchUp();

  // Delivered: the flight's callback clears the load and brings the hint back.
  level->pieceInTransit = 0;
  host.touchDown(kTray);
  EXPECT_TRUE(level->toolHeld);
  host.touchUp();
}

TEST_F(LegPalm, TweezersReturnAfterAPieceWithTheirRestingPictureAndTheHint) {
  startAt(1);
  // Straight to glass splinter 1 in one move.
  press(kTray, level->splinters[1]->getPosition() - eng::Vec2{45, 60}, 1);
  EXPECT_EQ(level->tweezersTool->pictureName(), "LegPalm_Tweesers_3.png") << "carrying glass";
  host.touchUp();
  // Covers the whole trip: carry the piece off, drop it and come back to the tray. The hint
  // follows a moment later, hence the further 0.2 s before it is checked.
  host.advance(1.9);
  EXPECT_EQ(level->pieceInTransit, 0);
  EXPECT_EQ(level->tweezersTool->pictureName(), "LegPalm_Tweesers_panel.png");
  EXPECT_EQ(level->tweezersTool->getPosition(), level->toolHome);
  EXPECT_FLOAT_EQ(level->tweezersTool->getScaleX(), 1.0f);
  host.advance(0.2);
  EXPECT_TRUE(handHintShown(level));
}

TEST_F(LegPalm, SprayPuffStartsAtMostOnceASecond) {
  startAt(4);
  // One move onto the dots takes 1 from their opacity, 255 to 254, and starts the first puff.
  press(kSprayTray, {167, 384}, 1);
  ASSERT_TRUE(level->toolHeld);
  ASSERT_EQ(level->dots->getOpacity(), 254);
  ASSERT_TRUE(level->sprayParticle->isActive());

  // With the move of the press this makes 45 moves, and 255 - 45 = 210. The dots fade with each
  // move over them, even while no puff is being emitted.
  rub({160, 384}, {175, 384}, 44);  // 45 moves over the dots, to 0.75 s
  EXPECT_EQ(level->dots->getOpacity(), 255 - 45);
  EXPECT_FALSE(level->sprayParticle->isActive()) << "the puff emitted its 0.5 s and waits";

  // 65 moves take about 1.08 s, so the second puff starts within these 20 moves and has not yet
  // used up its 0.5 s at the check.
  rub({160, 384}, {175, 384}, 20);  // past the 1 s gate
  EXPECT_EQ(level->dots->getOpacity(), 255 - 65);
  EXPECT_TRUE(level->sprayParticle->isActive()) << "the gate opened: a new puff";
  EXPECT_EQ(played("spraySound.mp3"), 2);
}

TEST_F(LegPalm, LaserStepEndsInTheMoveThatClearsTheSecondPimple) {
  startAt(7);
  // The beam is 176 left of and 178 above the finger; pimple 1 first.
  press(kLowTray, {347, 517}, 1);
  ASSERT_TRUE(level->toolHeld);
  // The laser hangs 200 below the finger: 517 - 200 = 317.
  EXPECT_EQ(level->laserTool->getPosition(), (eng::Vec2{347, 317}));
  // One move from the press and 84 here make 85, and 85 * 3 = 255 clears the pimple exactly.
  rub({345, 517}, {349, 517}, 84);
  EXPECT_EQ(level->pimples[1]->getOpacity(), 0);
  EXPECT_EQ(level->step, 7);

  host.drag({434, 213}, 1);  // onto pimple 2: 1 move
  // One move short on purpose: 1 + 83 = 84 moves take 252 and leave 3, so the step must still be
  // open with the laser in the hand.
  rub({432, 213}, {436, 213}, 83);
  EXPECT_EQ(level->pimples[2]->getOpacity(), 3);
  EXPECT_EQ(level->hints->arrowHints[0]->getNumberOfRunningActions(), 0)
      << "pimple 1's arrow stays hidden";
  EXPECT_EQ(level->step, 7);
  EXPECT_TRUE(level->toolHeld);

  // The 85th move takes the last 3. The step ends in this very move, without waiting for another
  // one, and the beam goes out and the laser is let go while the finger is still down.
  host.touchMove({434, 213});
  EXPECT_EQ(level->pimples[2]->getOpacity(), 0);
  EXPECT_EQ(level->step, 8);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_FALSE(level->laserParticle->isActive());
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0);
  // The laser first flies home and then shrinks there, so the wait has to cover both.
  host.advance(1.1);
  EXPECT_EQ(level->laserTool->getScaleX(), 0.0f) << "the laser shrinks away at home";
  EXPECT_EQ(level->laserTool->pictureName(), "Hand_LaserToolPanal.png");
}

// The laser let go before the pimples are gone (the release itself: tool_release_test.cpp).
TEST_F(LegPalm, LaserLetGoEarlyStopsItsBurn) {
  startAt(7);
  host.touchDown(kLowTray);
  // Moves the laser away from both pimples, so that it is let go with the step unfinished.
  host.drag(kNowhere, 10);
  ASSERT_TRUE(level->toolHeld);
  host.touchUp();
  host.advance(0.6);
  EXPECT_EQ(level->laserTool->getPosition(), kLowTray);
  EXPECT_FALSE(level->laserParticle->isActive());
}

TEST_F(LegPalm, StaplerReleasedMidStaplingStopsTheAnimationAndKeepsTheStitch) {
  startAt(11);
  // The staple point is 86 left of and 70 below the finger, which is why the offset is added to
  // the stitch point.
  press(kLowTray, level->stitchPoints[1][1] + eng::Vec2{86, 70}, 10);
  // The tag of a cut is the number of the stitch it waits for: 2 once the first is in, 3 after the
  // second.
  ASSERT_EQ(level->cuts[1]->getTag(), 2);
  EXPECT_TRUE(level->stitches[1][1]->isVisible());
  EXPECT_EQ(played("Stapler_1.mp3"), 1);
  // The arrow of cut 1 moved on to its second stitch.
  host.tick();
  EXPECT_EQ(level->hints->arrowHints[0]->getNumberOfRunningActions(), 1);

  // Within the stapling: the stapler shows its pressed picture; the finger lifts.
  host.advance(0.1);
  EXPECT_EQ(level->stitchTool->pictureName(), "ArmDoctor_StitichTool_2.png");
  host.touchUp();
  // Two actions would mean that the stapling still ran during the flight and could put its own
  // picture back over the resting one.
  EXPECT_EQ(level->stitchTool->getNumberOfRunningActions(), 1) << "only the way home runs";
  host.advance(0.6);
  EXPECT_EQ(level->stitchTool->getPosition(), level->toolHome);
  EXPECT_EQ(level->stitchTool->pictureName(), "ArmDoctor_StitichTool_panel.png");
  // The stitch was counted when the stapling began, so letting go early neither takes it back nor
  // adds the next one.
  EXPECT_EQ(level->cuts[1]->getTag(), 2);
  EXPECT_TRUE(level->stitches[1][1]->isVisible());
  EXPECT_FALSE(level->stitches[1][2]->isVisible());
}

TEST_F(LegPalm, StaplerPlacesAtMostOneStitchPerStapling) {
  startAt(11);
  press(kLowTray, level->stitchPoints[1][1] + eng::Vec2{86, 70}, 10);
  ASSERT_EQ(level->cuts[1]->getTag(), 2);
  // Straight onto stitch 2 while the first stapling still runs: nothing.
  host.touchMove(level->stitchPoints[1][2] + eng::Vec2{86, 70});
  EXPECT_EQ(level->cuts[1]->getTag(), 2);
  host.advance(0.5);
  // One point further right than before, so that the finger really moves; the stitch is placed on
  // a move, not by waiting at the point.
  host.touchMove(level->stitchPoints[1][2] + eng::Vec2{87, 70});
  EXPECT_EQ(level->cuts[1]->getTag(), 3);
}

TEST_F(LegPalm, TappingTheBandAidsTearsEachOffOnce) {
  startAt(6);
  host.tap({170, 605});
  EXPECT_EQ(level->bloodBandAids[1]->getTag(), 10);
  EXPECT_EQ(played("paperrip.mp3"), 1);
  // The band-aid is still fading at the same spot. Its tag of 10 is what refuses the second tap,
  // and the count of sounds stays at 1.
  host.tap({170, 605});
  EXPECT_EQ(played("paperrip.mp3"), 1);
  EXPECT_EQ(level->step, 6);
  host.advance(0.6);
  EXPECT_EQ(level->bloodBandAids[1]->getOpacity(), 0);

  // The second band-aid is the last, so this tap ends the step at once. The fade and the laser
  // popping in come after it.
  host.tap({275, 519});
  EXPECT_EQ(level->step, 7);
  EXPECT_FALSE(level->toolHeld);
  host.advance(0.6);
  EXPECT_GT(level->laserTool->getNumberOfRunningActions(), 0) << "the laser pops in";
}

TEST_F(LegPalm, TappingTheGermsSquashesEachOnceAndClosesTheView) {
  startAt(10);
  EXPECT_EQ(level->hints->arrowHints[4]->getNumberOfRunningActions(), 1) << "germ 5's arrow";
  // Germ 2 goes first to show that the order is free, and it is tapped again afterwards to show
  // that a squashed germ is not counted twice.
  host.tap(level->germs[2]->getPosition());
  EXPECT_EQ(level->germs[2]->getTag(), 100);
  EXPECT_EQ(level->germs[2]->pictureName(), "Germs_2_2.png");
  EXPECT_EQ(level->hints->arrowHints[1]->getNumberOfRunningActions(), 0);
  host.tap(level->germs[2]->getPosition());
  EXPECT_EQ(played("tube.mp3"), 1);

  for (int k : {1, 3, 4}) host.tap(level->germs[k]->getPosition());
  // Four of the five germs are gone and the step still holds, although one of them was tapped
  // twice.
  EXPECT_EQ(level->step, 10);
  host.tap(level->germs[5]->getPosition());
  EXPECT_EQ(played("tube.mp3"), 5);
  EXPECT_EQ(level->step, 11);
  host.advance(1.6);
  // The scale is the result of an animation, so a tiny remainder is allowed instead of asking for
  // exactly 0.
  EXPECT_NEAR(level->germLayer->getScaleX(), 0.0f, 1e-5f);
  EXPECT_GT(level->stitchTool->getScaleX(), 0.0f) << "the stapler pops in";
}

TEST_F(LegPalm, NothingHappensAfterTheLevelIsComplete) {
  startAt(13);
  ASSERT_GT(level->gamePanel->nextButton->getNumberOfRunningActions(), 0);
  // Nearly each thing a touch can do in this level plays a sound, so a count that does not change
  // rules out picks, drops and treatments together.
  std::size_t sounds = host.audio().effectNames().size();
  // Tray spots and targets of earlier steps, among them the rash, a blood-stained band-aid and a
  // germ. Each gets a full touch with a drag, so that picking, treating and dropping would all
  // have their chance.
  for (eng::Vec2 p : {kTray, kLowTray, eng::Vec2{236, 641}, eng::Vec2{170, 605},
                      level->germs[1]->getPosition(), eng::Vec2{306, 367}}) {
    host.touchDown(p);
    host.drag({241, 586}, 5);
    host.touchUp();
  }
  EXPECT_EQ(level->step, 13);
  EXPECT_FALSE(level->toolHeld);
  EXPECT_EQ(host.audio().effectNames().size(), sounds);
  EXPECT_EQ(level->bandAids[1]->getTag(), -1);
  EXPECT_EQ(level->germs[1]->getTag(), -1);
}

TEST_F(LegPalm, CottonReleasedOnACleanRashEndsTheStepOnTheFirstMoveAfterThePick) {
  startAt(3);
  press(kTray, {236, 641}, 10);
  // Rub until the rash is gone, not one move more.
  for (int i = 0; i < 300 && level->rashes->getOpacity() > 0; ++i)
    host.touchMove(i % 2 == 0 ? eng::Vec2{226, 641} : eng::Vec2{246, 641});
  EXPECT_EQ(level->rashes->getOpacity(), 0);
  EXPECT_EQ(level->creamPatch->getOpacity(), 0);
  // The cotton step does not end in the move that clears the rash; the next move would notice it.
  // Lifting the finger at this moment therefore leaves a clean rash in an unfinished step.
  EXPECT_EQ(level->step, 3);
  host.touchUp();
  host.advance(1.1);
  host.touchDown(kTray);
  ASSERT_TRUE(level->toolHeld);
  // One point beside the tray, far from the rash: the step ends because the rash is already clean
  // and not because the cotton touches it. Without this a child who let go at that moment would
  // have nothing left to rub.
  host.touchMove(kTray + eng::Vec2{1, 0});
  EXPECT_EQ(level->step, 4);
  EXPECT_EQ(level->cottonTool->pictureName(), "Cotton_UseBlood.png");
}

}  // namespace
