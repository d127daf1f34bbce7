// The back of the hand at its edges: what a touch may and may not do in each step, and the
// hand-over to the front of the hand.
#include <gtest/gtest.h>

#include "game/app/globals.h"
#include "hand_doctor_fixture.h"

namespace {

using HandBack = HandDoctorFixture;
constexpr eng::Vec2 kTray = HandDoctorFixture::kTray;
// A finger put here keeps the tested tool off its targets, so a move to it shows what happens
// without any progress, or ends a step whose work is already used up.
constexpr eng::Vec2 kNowhere = HandDoctorFixture::kNowhere;
// From a target to the finger that puts the working tip on it.
constexpr eng::Vec2 kPluckerReach{-45, -60};
// The beam works 176 left of and 178 above the finger, so the finger goes 176 right of and 178
// below a pimple to burn it.
constexpr eng::Vec2 kLaserReach{176, -178};
// The staple point lies 86 left of and 70 below the finger, so the offset to add to a cut is
// positive on both axes.
constexpr eng::Vec2 kStaplerReach{86, 70};

// Reads the filled part of the bar, in percent. It tells nothing about whether the bar is on
// screen; the height of progressBack does that.
float barPercent(const HandDoctorBackPlay* l) {
  return l->gamePanel->progressFront->getPercentage();
}

// The parameter is the value put into whichCharSelected before the scenes are built.
class HandDoctorCharacter : public HandDoctorFixture, public ::testing::WithParamInterface<int> {};

// Both scenes are created under the same choice. The global outlives the test, so it is put back
// as soon as the front scene runs, before the ASSERT that could return early and leave the changed
// choice to later tests.
TEST_P(HandDoctorCharacter, BoyOnlyForOneElseGirlInBothScenes) {
  int saved = whichCharSelected;
  whichCharSelected = GetParam();
  startBack();
  const char* expected = GetParam() == 1 ? "HandDoc_boy.png" : "HandDoc_girl.png";
  EXPECT_EQ(back->character->pictureName(), expected);
  eng::SceneManager::instance().replaceScene(HandDoctorFrontPlay::createScene());
  host.tick();
  whichCharSelected = saved;
  front = running<HandDoctorFrontPlay>();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->character->pictureName(), expected);
}

// 1 is the boy. Both 2 and 3 are tried for the girl, to show that she is the fallback and not tied
// to a single value.
INSTANTIATE_TEST_SUITE_P(Choices, HandDoctorCharacter, ::testing::Values(1, 2, 3));

TEST_F(HandBack, BothScenesRecordLevelSixAndTheirIconAdPoint) {
  whichLevel = 0;
  startBack();
  EXPECT_EQ(whichLevel, 6);
  EXPECT_EQ(StoreiconadX, 83);
  EXPECT_EQ(StoreiconadY, 796);
  // Cleared again, because the 6 left by the back scene would otherwise pass for one written by
  // the front. The ad point needs no reset: its Y differs between the scenes (796 and 794), so a
  // stale value would show.
  whichLevel = 0;
  eng::SceneManager::instance().replaceScene(HandDoctorFrontPlay::createScene());
  host.tick();
  EXPECT_EQ(whichLevel, 6);
  EXPECT_EQ(StoreiconadX, 83);
  EXPECT_EQ(StoreiconadY, 794);
}

// Follows the plucker through three states: at scale 0 after 0.5 s, growing at about 1.2 s, and at
// full size at about 2.2 s. A pick succeeds only in the last of them.
TEST_F(HandBack, NoPickBeforeTheToolHasPoppedIn) {
  startBack();
  host.advance(0.5);
  host.tap(kTray);
  EXPECT_FALSE(back->toolHeld) << "a tool at scale 0 takes no touch, not even on its spot";
  host.advance(0.7);  // popping in
  // Makes sure the next tap really falls within the pop-in. If the timing shifted and the tool
  // were at rest, the refusal below would test something else.
  ASSERT_GT(back->pluckerTool->getNumberOfRunningActions(), 0);
  host.tap(kTray);
  EXPECT_FALSE(back->toolHeld);
  EXPECT_EQ(played("tools_picked.mp3"), 0);
  host.advance(1.0);
  EXPECT_FLOAT_EQ(back->pluckerTool->getScaleX(), 1.0f) << "scale 1, not the layout scale";
  EXPECT_TRUE(handHintShown(back));
  // A touch without a release, since letting go would send the tool home before the held state
  // could be checked.
  host.touchDown(kTray);
  EXPECT_TRUE(back->toolHeld);
  EXPECT_EQ(back->pluckerTool->pictureName(), "HandBack_Plucker_Use.png");
  EXPECT_TRUE(arrowShown(back, 1));
  EXPECT_TRUE(arrowShown(back, 2));
  EXPECT_FALSE(handHintShown(back));
}

// Each splinter costs one trip. After the first the plucker flies off, is emptied and regrows on
// the tray; after the second no return follows, because the step is over.
TEST_F(HandBack, FirstSplinterSendsThePluckerOffAndBackSecondKeepsItAway) {
  startBackAt(1);
  press(kTray, back->glassPieces[2]->getPosition() + kPluckerReach, 10);
  EXPECT_EQ(back->glassPieces[2]->getTag(), 100);
  EXPECT_FALSE(back->glassPieces[2]->isVisible());
  EXPECT_EQ(back->glassPieces[1]->getTag(), 0);
  // heldIndex keeps the number of the splinter being carried although toolHeld is already false.
  // It goes back to 0 at the drop-off, so the two fields must not be read as one state.
  EXPECT_EQ(back->heldIndex, 2);
  EXPECT_FALSE(back->toolHeld);
  EXPECT_EQ(back->pluckerTool->pictureName(), "HandBack_Plucker_Glass.png");
  EXPECT_EQ(played("Pluck.mp3"), 1);
  // The pluck has already taken the tool out of the hand, so this release must not start a second
  // way home.
  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 0) << "the plucker was not held";

  // Flying off to the right: it cannot be picked where it is.
  host.advance(0.8);
  EXPECT_GT(back->pluckerTool->getPositionX(), back->glassPieces[2]->getPositionX());
  host.touchDown(back->pluckerTool->getPosition());
  EXPECT_FALSE(back->toolHeld);
  host.touchUp();

  // Dropped off: resting picture, back on the tray at scale 0, growing in.
  host.advance(0.6);
  EXPECT_EQ(back->heldIndex, 0);
  EXPECT_EQ(back->pluckerTool->pictureName(), "HandBack_Plucker_Panal.png");
  EXPECT_EQ(back->pluckerTool->getPosition(), back->toolHome);
  // 1.4 s after the pluck the plucker is still growing; the next half second completes it.
  EXPECT_LT(back->pluckerTool->getScaleX(), 1.0f);
  host.advance(0.5);
  EXPECT_FLOAT_EQ(back->pluckerTool->getScaleX(), 1.0f);
  EXPECT_TRUE(handHintShown(back)) << "the press hint is back";

  // Picked again for the second splinter, which ends the step with the plucker off screen.
  press(kTray, back->glassPieces[1]->getPosition() + kPluckerReach, 10);
  EXPECT_EQ(back->step, 2);
  host.touchUp();
  host.advance(1.4);
  // 768 is the right edge of the screen. The picture with the glass shows that no drop-off
  // followed, and the missing actions show that no return is pending on the plucker.
  EXPECT_GT(back->pluckerTool->getPositionX(), 768.0f);
  EXPECT_EQ(back->pluckerTool->pictureName(), "HandBack_Plucker_Glass.png");
  EXPECT_EQ(back->pluckerTool->getNumberOfRunningActions(), 0) << "it stays away";
  EXPECT_GT(back->laserTool->getScaleX(), 0.0f) << "the laser pops in";
}

// A burn takes 3 from a pimple's opacity of 255, and the three pimples together make 765 for the
// bar. Releasing the laser must keep the opacities, from which the bar picks up again.
TEST_F(HandBack, LaserReleasedEarlyKeepsTheBurnsAndTheBarRestartsFromThem) {
  startBackAt(2);
  eng::Vec2 finger = back->pimples[1]->getPosition() + kLaserReach;
  press(kTray, finger, 1);
  ASSERT_TRUE(back->toolHeld);
  // Home is the tray itself, not the spot 200 below the finger to which a pick moves the laser.
  // Otherwise a release would bring it back to the wrong place.
  EXPECT_EQ(back->toolHome, kTray);
  EXPECT_EQ(back->pimples[1]->getOpacity(), 252);
  rubAt(finger, 19);  // 20 burns in all
  // 20 burns of 3 make 60, and 255 - 60 = 195. The bar then stands at 60 of 765, about 7.8
  // percent.
  EXPECT_EQ(back->pimples[1]->getOpacity(), 195);
  EXPECT_EQ(back->pimples[2]->getOpacity(), 255);
  EXPECT_FLOAT_EQ(barPercent(back), 60.0f / 765.0f * 100.0f);
  EXPECT_EQ(played("laser_sound.mp3"), 1) << "timed: at most once in 1.5 s";

  host.touchUp();
  EXPECT_EQ(played("general_tools_back_to_place.mp3"), 1);
  host.advance(0.6);
  EXPECT_EQ(back->laserTool->getPosition(), kTray);
  EXPECT_EQ(back->laserTool->pictureName(), "Hand_LaserToolPanal.png");
  EXPECT_TRUE(back->laserParticle->isActive()) << "the burn keeps glowing until the next pick";
  EXPECT_EQ(back->pimples[1]->getOpacity(), 195);

  host.touchDown(kTray);
  ASSERT_TRUE(back->toolHeld);
  // The laser hangs 200 below the finger while held, which shows at once on the pick, before any
  // move.
  EXPECT_EQ(back->laserTool->getPosition(), (kTray + eng::Vec2{0, -200}));
  // The pick empties the bar although 60 are already burnt. The next move fills it to 63 of 765,
  // the old 60 plus one new burn, not to 3.
  EXPECT_FLOAT_EQ(barPercent(back), 0.0f);
  host.touchMove(finger);
  EXPECT_EQ(back->pimples[1]->getOpacity(), 192);
  EXPECT_FLOAT_EQ(barPercent(back), 63.0f / 765.0f * 100.0f);
}

// Pimples 1 and 2 get 1 + 84 = 85 burns, which is 85 * 3 = 255 and leaves 0. Pimple 3 gets 84,
// which leaves 3, so that exactly one burn is missing when the loop ends.
TEST_F(HandBack, LaserStepEndsInTheMoveThatClearsTheLastPimple) {
  startBackAt(2);
  host.touchDown(kTray);
  for (int k = 1; k <= 3; ++k) {
    eng::Vec2 finger = back->pimples[k]->getPosition() + kLaserReach;
    // A single move jumps from pimple to pimple, so nothing on the way is burnt and the counts
    // stay exact.
    host.touchMove(finger);
    rubAt(finger, k == 3 ? 83 : 84);
  }
  EXPECT_EQ(back->pimples[3]->getOpacity(), 3);
  EXPECT_FALSE(arrowShown(back, 1)) << "a pimple burnt away loses its arrow";
  EXPECT_EQ(back->step, 2);
  // This one move burns the last 3 and also ends the step. No further move is needed, unlike in
  // the rubbing steps on the front of the hand.
  host.touchMove(back->pimples[3]->getPosition() + kLaserReach);
  EXPECT_EQ(back->step, 3);
  EXPECT_FALSE(back->toolHeld);
  EXPECT_FALSE(back->laserParticle->isActive());
  host.advance(1.1);
  EXPECT_EQ(back->laserTool->getScaleX(), 0.0f) << "home, then shrunk away";
  EXPECT_EQ(back->laserTool->pictureName(), "Hand_LaserToolPanal.png");
  EXPECT_EQ(back->gamePanel->progressBack->getPositionY(), 1200.0f);
}

// One touch of the nozzle is enough for a wound: the fade then runs by itself while the tool stays
// in the hand, ready for the next wound.
TEST_F(HandBack, SprayingAWoundFadesItAndTheSecondEndsTheStep) {
  startBackAt(3);
  press(kTray, back->glassWounds[1]->getPosition() - eng::Vec2{65, 65}, 1);
  // Set to 250 and fading over 0.5 s (one frame of the fade may have run already).
  EXPECT_LE(back->glassWounds[1]->getOpacity(), 250);
  // Losing 250 in 0.5 s means losing 50 in about 0.1 s, so a value above 200 shows the fade has
  // barely begun and the wound did not vanish at once.
  EXPECT_GT(back->glassWounds[1]->getOpacity(), 200);
  EXPECT_TRUE(back->sprayParticle->isActive());
  EXPECT_FALSE(arrowShown(back, 1));
  EXPECT_TRUE(arrowShown(back, 2));
  host.advance(0.6);
  EXPECT_EQ(back->glassWounds[1]->getOpacity(), 0);
  EXPECT_EQ(back->step, 3);
  host.drag(back->glassWounds[2]->getPosition() - eng::Vec2{65, 65}, 10);
  // The step ends when the second wound is reached, without waiting for its fade.
  EXPECT_EQ(back->step, 4);
  EXPECT_FALSE(back->toolHeld);
  host.touchUp();
  host.advance(1.1);
  EXPECT_EQ(back->sprayTool->getPosition(), kTray);
  EXPECT_EQ(back->sprayTool->getScaleX(), 0.0f);
  EXPECT_EQ(back->sprayTool->pictureName(), "HandFront_Spray.png") << "its picture stays";
}

TEST_F(HandBack, GermsGoOnceEachAndOverlappingOnesTogether) {
  startBackAt(4);
  EXPECT_TRUE(arrowShown(back, 5));
  host.tap(back->germs[2]->getPosition());
  EXPECT_EQ(back->germs[2]->getTag(), 100);
  EXPECT_EQ(back->germs[2]->pictureName(), "Germs_2_2.png");
  EXPECT_FALSE(arrowShown(back, 2));
  // The tag of 100 set by the first tap shuts the germ out, even while its fading sprite is still
  // there.
  host.tap(back->germs[2]->getPosition());
  EXPECT_EQ(played("tube.mp3"), 1) << "a tapped germ is not tapped again";
  host.advance(1.1);
  EXPECT_EQ(back->germs[2]->getOpacity(), 0);

  // Germ 3 moved half onto germ 1: one tap between them takes both.
  back->germs[3]->setPosition(back->germs[1]->getPosition() + eng::Vec2{40, 0});
  // Germ 3 now lies 40 to the right of germ 1, so this point is 20 from both centres. The tap must
  // not stop at the first germ it hits.
  host.tap(back->germs[1]->getPosition() + eng::Vec2{20, 0});
  EXPECT_EQ(back->germs[1]->getTag(), 100);
  EXPECT_EQ(back->germs[3]->getTag(), 100);
  // One sound from germ 2 and one each from germs 1 and 3: a shared tap still counts per germ.
  EXPECT_EQ(played("tube.mp3"), 3);

  host.tap(back->germs[4]->getPosition());
  EXPECT_EQ(back->step, 4);
  // The fifth germ to be tagged ends the step, in the tap itself.
  host.tap(back->germs[5]->getPosition());
  EXPECT_EQ(back->step, 5);
  host.advance(1.6);
  EXPECT_FLOAT_EQ(back->stitchTool->getScaleX(), 1.0f) << "the stapler pops in 0.5 s later";
}

// The tag of a cut rises by one with each staple and shows in its picture name; at 4 the cut is
// closed. Two separate limits are tested: the half second between staples and the stop at 4.
TEST_F(HandBack, StaplerStaplesOncePerHalfSecondAndNotPastThreeStaples) {
  startBackAt(5);
  eng::Vec2 finger = back->cutStitches[1]->getPosition() + kStaplerReach;
  press(kTray, finger, 1);
  EXPECT_EQ(back->cutStitches[1]->getTag(), 2);
  EXPECT_EQ(back->cutStitches[1]->pictureName(), "HandBack_StitchCut_2.png");
  // These moves hold the staple point on the cut, yet the stapling that is still running blocks
  // them. The 0.2 s after them carries the time past the half second.
  rubAt(finger, 20);  // within the stapling
  EXPECT_EQ(back->cutStitches[1]->getTag(), 2);
  host.advance(0.2);
  rubAt(finger, 1);
  EXPECT_EQ(back->cutStitches[1]->getTag(), 3);
  host.advance(0.5);
  rubAt(finger, 1);
  EXPECT_EQ(back->cutStitches[1]->getTag(), 4);
  EXPECT_EQ(back->cutStitches[1]->pictureName(), "HandBack_StitchCut_4.png");
  EXPECT_FALSE(arrowShown(back, 1)) << "a closed cut loses its arrow";
  EXPECT_TRUE(arrowShown(back, 2));
  // The pause lets the last stapling run out, so that in the next moves nothing but the closed cut
  // itself can refuse a staple.
  host.advance(0.5);
  rubAt(finger, 30);
  EXPECT_EQ(back->cutStitches[1]->getTag(), 4);
  EXPECT_EQ(played("Stapler_1.mp3"), 3);
  // Cuts 2 and 3 are still open, so one closed cut does not end the step.
  EXPECT_EQ(back->step, 5);
}

TEST_F(HandBack, BandAidToolsWaitForTheirPopInAndOneAtATime) {
  startBackAt(5);
  // Closes the cuts by hand to skip the stapling. The step itself does not notice until a move is
  // made with the stapler held.
  for (int k = 1; k <= 3; ++k) back->cutStitches[k]->setTag(4);
  host.touchDown(kTray);
  host.touchMove(kNowhere);  // the move that finds every cut closed
  ASSERT_EQ(back->step, 6);
  host.touchUp();
  // Before PlayFunc the tools are at scale 0 on their spots.
  eng::Vec2 spot1 = back->bandAidTools[1]->getPosition();
  EXPECT_EQ(spot1, (eng::Vec2{234, 150}));
  EXPECT_EQ(back->bandAidTools[3]->getPosition(), (eng::Vec2{534, 150}));
  host.touchDown(spot1);
  EXPECT_FALSE(back->toolHeld) << "a tool at scale 0 takes no touch, not even on its spot";
  host.touchUp();
  EXPECT_EQ(played("tools_picked.mp3"), 1) << "the stapler's only";
  host.advance(2.1);

  // Picked, dragged nowhere, released: until it is home no band-aid tool can be picked.
  press(spot1, kNowhere, 5);
  ASSERT_TRUE(back->toolHeld);
  EXPECT_EQ(back->heldIndex, 1);
  // The held tool is lifted above its neighbours and drops back to 0 once it is home.
  EXPECT_EQ(back->bandAidTools[1]->getLocalZOrder(), 2);
  EXPECT_TRUE(arrowShown(back, 1) && arrowShown(back, 2) && arrowShown(back, 3));
  host.touchUp();
  // Halfway home: toolHeld is false, but heldIndex is still 1, and the second tool refuses the
  // tap. About 0.3 s later heldIndex is 0 and the same tool can be picked.
  host.advance(0.25);
  host.tap(back->bandAidTools[2]->getPosition());
  EXPECT_FALSE(back->toolHeld);
  EXPECT_EQ(back->heldIndex, 1);
  host.advance(0.3);
  EXPECT_EQ(back->heldIndex, 0);
  EXPECT_EQ(back->bandAidTools[1]->getPosition(), spot1);
  EXPECT_EQ(back->bandAidTools[1]->getLocalZOrder(), 0);
  EXPECT_EQ(back->bandAidTools[1]->pictureName(), "BackHand_BandAidPanal.png");
  host.touchDown(back->bandAidTools[2]->getPosition());
  EXPECT_EQ(back->heldIndex, 2);
}

// Tool and cut numbers are independent: tool 2 covers cut 1 here. When both free cuts are under
// the tool, one is taken and the other stays free for a later tool.
TEST_F(HandBack, BandAidOverTwoFreeCutsCoversTheLowerNumberedOne) {
  startBackAt(6);
  back->bandAids[3]->setPosition(back->bandAids[1]->getPosition() + eng::Vec2{20, 0});
  press(back->bandAidTools[2]->getPosition(), back->bandAids[1]->getPosition(), 1);
  EXPECT_FALSE(back->toolHeld);
  EXPECT_EQ(back->bandAids[1]->getTag(), 100);
  EXPECT_EQ(back->bandAids[3]->getTag(), 0);
  EXPECT_EQ(back->bandAidTools[2]->getTag(), 100);
  // Freed at once, unlike after a release without a cut, so the next tool can be picked while this
  // one is still settling.
  EXPECT_EQ(back->heldIndex, 0);
  // The placed band-aid stays hidden until the tool has settled on the cut; then the two swap
  // visibility.
  EXPECT_FALSE(back->bandAids[1]->isVisible());
  host.touchUp();
  host.advance(0.6);
  EXPECT_TRUE(back->bandAids[1]->isVisible());
  EXPECT_FALSE(back->bandAidTools[2]->isVisible());
  EXPECT_EQ(played("bandAidsound.mp3"), 1);
  EXPECT_FALSE(arrowShown(back, 2)) << "the placed tool has no arrow";
  EXPECT_TRUE(arrowShown(back, 1));
}

TEST_F(HandBack, HandsOverToTheFrontThreeSecondsAfterTheLastBandAid) {
  startBackAt(6);
  for (int k : {2, 3, 1}) {
    // One move takes the tool straight to its cut, so it cannot cover another free cut on the way.
    press(back->bandAidTools[k]->getPosition(), back->bandAids[k]->getPosition(), 1);
    host.touchUp();
  }
  ASSERT_EQ(back->step, 7);
  eng::Scene* backScene = eng::SceneManager::instance().getRunningScene();
  // Counted beforehand because effects may already hold children; just the increase matters.
  std::size_t bursts = back->effects->getChildren().size();
  host.advance(1.55);
  EXPECT_EQ(back->effects->getChildren().size(), bursts + 1) << "the sparkle after 1.5 s";
  // Now 2.95 s after the last band-aid, still short of the hand-over; the next 0.1 s crosses the
  // three seconds.
  host.advance(1.4);
  EXPECT_EQ(eng::SceneManager::instance().getRunningScene(), backScene);
  host.advance(0.1);
  front = running<HandDoctorFrontPlay>();
  ASSERT_NE(front, nullptr);
  // The front is already the running scene, at step 1, while the fade is still in progress.
  EXPECT_TRUE(eng::SceneManager::instance().inTransition());
  EXPECT_EQ(front->step, 1);
  host.advance(0.5);
  EXPECT_FALSE(eng::SceneManager::instance().inTransition());
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

// The back key must neither leave the scene nor touch the step or the tool.
TEST_F(HandBack, BackKeyDoesNothing) {
  startBackAt(1);
  eng::Scene* scene = eng::SceneManager::instance().getRunningScene();
  host.back();
  host.advance(0.5);
  EXPECT_EQ(eng::SceneManager::instance().getRunningScene(), scene);
  EXPECT_EQ(back->step, 1);
  EXPECT_FALSE(back->toolHeld);
}

}  // namespace
