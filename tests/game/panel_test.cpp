// The game panel: buttons, progress bar and the sound operations, on a bare layer.
#include <gtest/gtest.h>

#include "game/app/scene_flow.h"
#include "game/play/setting_penal.h"
#include "play_fixture.h"

namespace {

using Kind = plat::AudioEvent::Kind;

// Drives one setting_penal in an almost empty scene and reads back what it did through the
// headless host. Touches and time go in with host.tap and host.advance; results come out as the
// panel's own nodes, the audio event log, the bridge calls and globals such as open_check. SetUp
// nests the panel in the layer under, whose listener counts the touches that get past the panel.
// PlayFixture's constructor resets the globals and connects the screens again before each test
// body, so a test can change them for its own case.
class PanelTest : public PlayFixture {
 protected:
  void SetUp() override {
    auto* scene = run(eng::Scene::create());
    under = eng::Layer::create();
    scene->addChild(under);
    // The layer below records the touches that reach it.
    auto l = eng::TouchListenerAllAtOnce::create();
    l->onTouchesBegan = [this](const eng::Touches&) { ++reachedBelow; };
    eng::SceneManager::instance().dispatcher().addListenerWithSceneGraphPriority(l, under);
    panel = setting_penal::create();
    ASSERT_NE(panel, nullptr);
    under->addChild(panel, 100);
  }
  // Counts every match instead of stopping at the first, so a second popup opened over the first
  // would show as 2.
  int childPopups() {
    int n = 0;
    for (eng::Node* c : panel->getChildren())
      if (std::string(c->className()) == "Exit_PopUp_Ad_View") ++n;
    return n;
  }

  eng::Layer* under = nullptr;
  setting_penal* panel = nullptr;
  int reachedBelow = 0;
};

TEST_F(PanelTest, LayoutPutsTheButtonsInTheCornersAndTheBarOffScreen) {
  eng::Size menu = panel->menuButton->getContentSize();
  eng::Size more = panel->moreButton->getContentSize();
  EXPECT_EQ(panel->menuButton->getPosition(), eng::Vec2(menu.width / 2, 1024 - menu.height / 2));
  EXPECT_EQ(panel->moreButton->getPosition(),
            eng::Vec2(768 - more.width / 2, 1024 - more.height / 2));
  EXPECT_EQ(panel->nextButton->getPosition(), eng::Vec2(706, 825));
  EXPECT_EQ(panel->nextButton->getScaleX(), 0);
  // The design is 1024 points high, so the bar's centre starts 176 points above the top edge, out
  // of sight until Moveprogressbar brings it down.
  EXPECT_EQ(panel->progressBack->getPosition(), eng::Vec2(384, 1200));
  EXPECT_EQ(panel->progressFront->getParent(), panel->progressBack);
  eng::Size back = panel->progressBack->getContentSize();
  // The front is a child of the back, so this point is in the back's own space: half its size
  // centres the front, which then travels with the back.
  EXPECT_EQ(panel->progressFront->getPosition(), eng::Vec2(back.width / 2, back.height / 2));
  EXPECT_FLOAT_EQ(panel->progressFront->getPercentage(), 100);
  // Midpoint x 0 with change rate (1, 0) makes the bar grow from its left edge in width only.
  EXPECT_EQ(panel->progressFront->getMidpoint(), eng::Vec2(0, 1));
  EXPECT_EQ(panel->progressFront->getBarChangeRate(), eng::Vec2(1, 0));
  for (const char* name :
       {"menuButton", "moreButton", "nextButton", "progressBack", "progressFront"})
    EXPECT_NE(findNamed(panel, name), nullptr) << name;
  EXPECT_EQ(audioCount(Kind::StopAll), 1) << "a new panel stops all effects";
}

TEST_F(PanelTest, TimedSoundDoesNotPileUpWithinItsDuration) {
  panel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  host.advance(0.5);
  // Half of the one-second duration has passed. Both requests are dropped, not queued, and the
  // file name makes no difference: spraySound.mp3 is refused as well.
  panel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  panel->PlaySound("spraySound.mp3", 1.0f);
  EXPECT_EQ(effects(), std::vector<std::string>{"DT_cotton_rub.mp3"});
  EXPECT_TRUE(panel->soundBusy);
  unsigned first = panel->soundId;

  // 0.5 + 0.55 = 1.05 s since the sound began, just past its 1.0 s.
  host.advance(0.55);  // stopSound has run
  EXPECT_FALSE(panel->soundBusy);
  ASSERT_EQ(audioCount(Kind::EffectStop), 1);
  for (const auto& e : host.audio().events)
    if (e.kind == Kind::EffectStop) {
      EXPECT_EQ(e.id, first);
    }
  panel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  EXPECT_EQ(plays("DT_cotton_rub.mp3"), 2);

  // stopAllSound clears the busy flag at once.
  panel->stopAllSound();
  // The cotton sound restarted above would hold the panel busy for another second, so this plays
  // only because stopAllSound came between. A count of 1 also shows that the refused spray request
  // was never played late.
  panel->PlaySound("spraySound.mp3", 1.5f);
  EXPECT_EQ(plays("spraySound.mp3"), 1);
}

TEST_F(PanelTest, LoopingSoundKeepsItsIdAndStopSoundStopsIt) {
  // The type of the second argument picks the behaviour: a bool asks for looping, a float gives
  // the time the panel stays busy.
  panel->PlaySound("drill_sound.mp3", true);
  ASSERT_FALSE(host.audio().events.empty());
  const auto played = host.audio().events.back();  // a copy: the log grows below
  EXPECT_TRUE(played.loop);
  EXPECT_EQ(played.id, panel->soundId);
  panel->stopSound();
  EXPECT_EQ(host.audio().events.back().kind, Kind::EffectStop);
  EXPECT_EQ(host.audio().events.back().id, played.id);
}

TEST_F(PanelTest, NamedSoundsPlayTheirFiles) {
  panel->ToolPickSound();
  panel->ToolDropSound();
  panel->popupOpenClose(true);
  panel->popupOpenClose(false);
  panel->PlaySound("Pluck.mp3");
  EXPECT_EQ(effects(),
            (std::vector<std::string>{"tools_picked.mp3", "general_tools_back_to_place.mp3",
                                      "pop_up_open.mp3", "pop_up_close.mp3", "Pluck.mp3"}));
}

TEST_F(PanelTest, WithSoundOffNothingSoundsButTheButtonsAndBarWork) {
  soundPlay = false;
  // Creating the panel has already logged a StopAll, so the log is compared with its present
  // length and not with zero.
  std::size_t before = host.audio().events.size();
  panel->PlaySound("Pluck.mp3");
  panel->PlaySound("drill_sound.mp3", true);
  panel->PlaySound("DT_cotton_rub.mp3", 1.0f);
  panel->stopSound();
  panel->stopAllSound();
  panel->ToolPickSound();
  panel->ToolDropSound();
  panel->popupOpenClose(true);
  // A timed sound that is not played must not mark the panel busy either.
  EXPECT_FALSE(panel->soundBusy);
  host.tap(onScreen(panel->moreButton));
  EXPECT_EQ(host.audio().events.size(), before);
  EXPECT_EQ(callsSince(0), std::vector<std::string>{"moreApps"});

  panel->setprogressbar(40);
  EXPECT_FLOAT_EQ(panel->progressFront->getPercentage(), 40);
  panel->Moveprogressbar({384, 950}, 0.25f);
  host.advance(0.8);
  EXPECT_EQ(panel->progressBack->getPosition(), eng::Vec2(384, 950));
}

TEST_F(PanelTest, MoveprogressbarCancelsTheMoveBeforeIt) {
  panel->Moveprogressbar({384, 950}, 0.25f);
  // The move waits 0.25 s first, so at 0.4 s it has run for 0.15 s and the bar is between 1200 and
  // 950.
  host.advance(0.4);
  float partWay = panel->progressBack->getPositionY();
  EXPECT_LT(partWay, 1200);
  EXPECT_GT(partWay, 950);
  panel->Moveprogressbar({384, 1200}, 0.25f);
  // 0.2 s is still inside the second move's 0.25 s delay. The bar stands still only if the first
  // move was cancelled; otherwise it would go on sinking towards 950.
  host.advance(0.2);
  EXPECT_FLOAT_EQ(panel->progressBack->getPositionY(), partWay) << "waits its own delay";
  host.advance(0.6);
  EXPECT_EQ(panel->progressBack->getPosition(), eng::Vec2(384, 1200));
}

TEST_F(PanelTest, MenuPressIsIgnoredWhileItsAnimationRunsAndOpensNoSecondPopup) {
  // Set by hand, so the press still sounds and animates but must neither add a popup nor pause the
  // game.
  open_check = 1;  // a popup is already open
  host.tap(onScreen(panel->menuButton));
  EXPECT_EQ(plays("put.mp3"), 1);
  EXPECT_GT(panel->menuButton->getNumberOfRunningActions(), 0);
  EXPECT_EQ(childPopups(), 0);
  EXPECT_FALSE(eng::SceneManager::instance().isPaused());

  host.advance(0.5);
  host.tap(onScreen(panel->menuButton));  // the press animation still runs
  EXPECT_EQ(plays("put.mp3"), 1);
  // 1.1 s after the first press its animation is over, and the button answers again.
  host.advance(0.6);
  host.tap(onScreen(panel->menuButton));
  EXPECT_EQ(plays("put.mp3"), 2);
  EXPECT_EQ(childPopups(), 0);
}

TEST_F(PanelTest, MenuPressPausesEverythingAndOpensThePopup) {
  host.tap(onScreen(panel->menuButton));
  EXPECT_EQ(plays("put.mp3"), 1);
  EXPECT_EQ(audioCount(Kind::PauseAll), 1);
  EXPECT_EQ(audioCount(Kind::MusicPause), 1);
  EXPECT_TRUE(eng::SceneManager::instance().isPaused());
  ASSERT_EQ(childPopups(), 1);
  EXPECT_EQ(open_check, 1);
  for (eng::Node* c : panel->getChildren())
    if (std::string(c->className()) == "Exit_PopUp_Ad_View") {
      EXPECT_EQ(c->getLocalZOrder(), 100);
    }
}

TEST_F(PanelTest, MoreButtonOpensMoreGames) {
  host.tap(onScreen(panel->moreButton));
  EXPECT_EQ(plays("put.mp3"), 1);
  EXPECT_EQ(callsSince(0), std::vector<std::string>{"moreApps"});
  // No time has passed since the first tap, so its animation still blocks the button and the call
  // count stays at 1.
  host.tap(onScreen(panel->moreButton));  // still pressing in
  EXPECT_EQ(callsSince(0).size(), 1u);
}

TEST_F(PanelTest, NextButtonWorksOnlyOnceShown) {
  // The button already stands here, but with a horizontal scale of 0 it must not react.
  host.tap({706, 825});
  EXPECT_EQ(plays("put.mp3"), 0);
  EXPECT_EQ(running(), under->getParent());

  panel->ShowNextButton();
  host.advance(0.5);
  EXPECT_GT(panel->nextButton->getScaleX(), 0.85f);
  host.tap(onScreen(panel->nextButton));
  EXPECT_EQ(plays("put.mp3"), 1);
  EXPECT_EQ(runningLayerClass(), "Loading_AD");
  EXPECT_FALSE(eng::SceneManager::instance().inTransition()) << "no transition";
}

TEST_F(PanelTest, WithNoSceneFlowMenuAndNextLeaveTheLevelRunning) {
  // Emptying the scene flow leaves the panel with no popup or next scene to open. The press sound
  // still plays, but pausing here would freeze the level for good.
  sceneFlow() = {};
  host.tap(onScreen(panel->menuButton));
  EXPECT_EQ(plays("put.mp3"), 1);
  EXPECT_FALSE(eng::SceneManager::instance().isPaused()) << "no popup would resume it";
  EXPECT_EQ(audioCount(Kind::PauseAll), 0);
  EXPECT_EQ(open_check, 0);

  panel->ShowNextButton();
  host.advance(0.5);
  host.tap(onScreen(panel->nextButton));
  // Gives a scene change that waits for the next frame the chance to happen before the running
  // scene is checked.
  host.tick();
  EXPECT_EQ(plays("put.mp3"), 2);
  EXPECT_EQ(running(), under->getParent());
}

TEST_F(PanelTest, TouchesOffTheButtonsReachTheLayerBelow) {
  host.tap({384, 512});
  host.tap(onScreen(panel->moreButton));
  EXPECT_EQ(reachedBelow, 2) << "the panel never swallows";
  EXPECT_EQ(plays("put.mp3"), 1);
}

}  // namespace
