// Start-up, background and foreground, and the once-a-second banner squash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "game/app/game_app.h"
#include "game/app/globals.h"
#include "game/app/scene_flow.h"
#include "tests/game/shell_fixture.h"

namespace {

using shell::answer;
using Kind = plat::AudioEvent::Kind;

// Runs the game's start-up and its banner refresh on a headless host and reads the results from
// globals, the scene manager, recorded audio events and recorded bridge calls. The entry hook
// creates the application, launching it starts the music and the splash scene, and the refresh
// then asks the SDK for the banner height at once and every second. The first usable height
// squashes the layer, and the changed scale is what stops later requests. Simulated time moves
// only when a test advances the host, so calls can be counted exactly.
class AppTest : public shell::ShellTest {};

TEST_F(AppTest, EntryHookLogsOnceAndReplacesTheApplication) {
  eng::applicationEntryHook(nullptr);
  GameApp* first = gameApp.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(eng::Application::getInstance(), first);
  EXPECT_EQ(log.size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a test of the prefix.
  EXPECT_EQ(log.front().rfind("debug main: ", 0), 0u) << log.front();

  eng::applicationEntryHook(nullptr);
  // The new object is not compared with first, since it may be given the same address; the second
  // log line shows that the hook ran again.
  EXPECT_NE(gameApp.get(), nullptr);
  EXPECT_EQ(eng::Application::getInstance(), gameApp.get());
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(AppTest, AsksForTheSevenContextAttributes) {
  // Each attribute starts at a value the application doesn't ask for, so one it failed to set
  // would show up below.
  eng::View::setGLContextAttrs({1, 1, 1, 1, 1, 1, 4});
  GameApp app;
  app.initGLContextAttrs();
  eng::GLContextAttrs a = eng::View::getGLContextAttrs();
  EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.samples}),
            std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
}

// The audio and bridge callbacks append to the same trace, which keeps the order between the two
// kinds of event. Separate records could not show that the music comes before the first ad call.
TEST_F(AppTest, LaunchStartsMusicThenSplashThenBannerThenRunsTheSplash) {
  std::vector<std::string> trace;
  host.audio().onEvent = [&](const plat::AudioEvent& e) {
    if (e.kind == Kind::Music) trace.push_back("music " + e.name + (e.loop ? " loop" : ""));
  };
  host.onCall = [&](const plat::BridgeCall& c) {
    trace.push_back("ad " + c.name);
    if (c.name == "bannerHeight") {
      // The volume is read inside the callback because its value after launch would not tell
      // whether it was set before or after the splash.
      EXPECT_FLOAT_EQ(host.audio().musicVolume, 0.1f);  // set before the splash exists
    }
  };
  auto& sm = eng::SceneManager::instance();
  // Both settings start away from what launch must leave, so the checks at the end can't pass on
  // values that were already there.
  sm.setDisplayStats(true);
  sm.setAnimationInterval(0.5);

  ASSERT_TRUE(host.launch());

  // The splash asks for the banner height while it is created, before the top banner request.
  EXPECT_EQ(trace, std::vector<std::string>(
                       {"music bgsound.mp3 loop", "ad bannerHeight", "ad bannerAdTop"}));
  EXPECT_EQ(layerClass(), "QuillopLoadingScreen");
  EXPECT_EQ(sm.getView()->name(), "headless");  // the host's view is kept
  EXPECT_FALSE(sm.isDisplayStats());
  EXPECT_NEAR(sm.getAnimationInterval(), 1.0 / 60, 1e-7);
  EXPECT_EQ(ResolutionSize, eng::Size(768, 1024));
  EXPECT_EQ(Device_Resosultion_Height, 1024);
}

TEST_F(AppTest, LaunchWithNoFirstSceneFailsAndOpensNothing) {
  // The hook comes first because it creates the gameApp whose launch is called below.
  eng::applicationEntryHook(nullptr);
  sceneFlow().first = nullptr;
  EXPECT_FALSE(gameApp->applicationDidFinishLaunching());
  EXPECT_EQ(eng::SceneManager::instance().getRunningScene(), nullptr);
}

class AppOnTallPhone : public shell::ShellTest {
 protected:
  AppOnTallPhone() : ShellTest({1080, 1920}) {}
};

// The order inside launch matters: the globals must take the real 1080 by 1920 screen before the
// design resolution is set, because from then on the window size reads 768 by 1024.
TEST_F(AppOnTallPhone, LaunchReadsTheScreenThenSwitchesToTheDesignSize) {
  // A phone's view before launch: pixels only, no design resolution yet.
  eng::SceneManager::instance().setView(eng::View::create("phone", {1080, 1920}));
  // Zeroed so that values left from the fixture or another test can't satisfy the checks.
  ResolutionSize = {0, 0};
  Device_Resosultion_Height = 0;
  ASSERT_TRUE(host.launch());
  EXPECT_EQ(ResolutionSize, eng::Size(1080, 1920));
  EXPECT_EQ(Device_Resosultion_Height, 1920);
  EXPECT_EQ(eng::SceneManager::instance().getWinSize(), eng::Size(768, 1024));
}

TEST_F(AppTest, LaunchWithoutAViewMakesOne) {
  auto& sm = eng::SceneManager::instance();
  sm.setView(nullptr);
  ASSERT_TRUE(host.launch());
  ASSERT_NE(sm.getView(), nullptr);
  EXPECT_EQ(sm.getView()->name(), "Tobrelle");
  EXPECT_EQ(sm.getView()->getFrameSize(), eng::Size(768, 1024));
}

// The splash's third word serves as the probe. It waits at -371 when the game goes to the
// background, must still be there after five seconds, and reaches 371 once frames run again.
TEST_F(AppTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
  ASSERT_TRUE(host.launch());
  host.advance(0.5);
  auto* label = node("percentLabel");
  ASSERT_NE(label, nullptr);
  double before = host.time();
  std::size_t sounds = host.audio().events.size();

  host.background();
  host.advance(5);
  EXPECT_EQ(host.time(), before);
  EXPECT_EQ(node("logoWord3")->getPositionX(), -371);  // no action moved on
  EXPECT_EQ(host.audio().events.size(), sounds);       // audio is left alone

  host.foreground();
  host.advance(1.5);
  EXPECT_GT(host.time(), before);
  EXPECT_NEAR(node("logoWord3")->getPositionX(), 371, 1e-3);
}

// --- GetBannerHeight ---

struct SquashCase {
  const char* banner;  // the SDK's answer; null: no such method
  // Used both as the frame height and as the global that the squash and the banner cap work from.
  float screenHeight;
  float scaleBefore;
  float scaleAfter;
  // Says whether the call acted on the layer at all, which the scale can't show when the banner
  // height is 0.
  bool anchorMoved;
};

class BannerSquash : public shell::ShellTest, public ::testing::WithParamInterface<SquashCase> {};

// The new scale is 1 - banner / screen height, so 100 on 2000 gives 0.95. A scale of exactly 1
// marks a layer as unsquashed; at 0.999 or 1.01 it is left alone and the SDK isn't even asked. The
// anchor moves to the bottom centre, even for a height of 0, so that the shrinking frees room at
// the top.
TEST_P(BannerSquash, SquashesOnlyAnUnsquashedLayer) {
  const SquashCase& c = GetParam();
  if (c.banner) answer("bannerHeight", c.banner);
  // The screen the launch read its height from (the ad bridge caps banners by it).
  Device_Resosultion_Height = c.screenHeight;
  eng::SceneManager::instance().getView()->setFrameSize({768, c.screenHeight});
  eng::AudioEngine::instance().playBackgroundMusic("bgsound.mp3");
  auto* l = eng::Layer::create();
  l->setScaleY(c.scaleBefore);

  GameApp::GetBannerHeight(l);

  EXPECT_FLOAT_EQ(l->getScaleY(), c.scaleAfter);
  EXPECT_EQ(l->getAnchorPoint(), c.anchorMoved ? eng::Vec2(0.5f, 0) : eng::Vec2(0.5f, 0.5f));
  EXPECT_EQ(count("bannerHeight"), c.scaleBefore == 1.0f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerSquash,
                         ::testing::Values(SquashCase{"100", 2000, 1.0f, 0.95f, true},
                                           SquashCase{"90", 1024, 1.0f, 1.0f - 90.0f / 1024, true},
                                           SquashCase{"0", 1024, 1.0f, 1.0f, true},
                                           // a banner as tall as the screen: a quarter of it
                                           SquashCase{"1920", 1920, 1.0f, 0.75f, true},
                                           SquashCase{nullptr, 1024, 1.0f, 1.0f, true},
                                           SquashCase{"100", 2000, 0.999f, 0.999f, false},
                                           SquashCase{"100", 2000, 1.01f, 1.01f, false}));

// Follows one layer through three answers: 0 keeps it unsquashed and the asking goes on, 100
// squashes it, and 500 comes too late to count.
TEST_F(AppTest, RefreshSquashesOnceOnTheFirstNonZeroHeightAndThenNeverAgain) {
  std::string height = "0";
  // The answer captures height by reference, so changing the variable changes what the next
  // refresh reads.
  eng::bridge::Registry::instance().add(shell::kSdk, "bannerHeight", "()Ljava/lang/String;",
                                        [&height](const std::vector<int>&) { return height; });
  Device_Resosultion_Height = 2000;
  eng::AudioEngine::instance().playBackgroundMusic("bgsound.mp3");
  auto* scene = eng::Scene::create();
  auto* l = eng::Layer::create();
  scene->addChild(l);
  eng::SceneManager::instance().runWithScene(scene);

  GameApp::startBannerRefresh(l);
  host.advance(2.1);
  EXPECT_EQ(l->getScaleY(), 1.0f);
  EXPECT_EQ(count("bannerHeight"), 3);  // at once, then at 1 s and 2 s

  height = "100";
  // This step passes the refresh at 3 s, the first to see 100, and 1 - 100 / 2000 = 0.95.
  host.advance(1);
  EXPECT_FLOAT_EQ(l->getScaleY(), 0.95f);
  int calls = count("bannerHeight");
  // 500 is exactly a quarter of 2000, so the cap wouldn't alter it; a second squash would show as
  // 0.75.
  height = "500";
  host.advance(5);
  EXPECT_FLOAT_EQ(l->getScaleY(), 0.95f);
  EXPECT_EQ(count("bannerHeight"), calls);
  EXPECT_EQ(l->getNumberOfRunningActions(), 1);  // the refresh keeps running for the music
}

// The two volumes are set to values a restart would not leave, so a refresh that touched playing
// music would show in them as well as in the event count.
TEST_F(AppTest, RefreshRestartsStoppedMusicAndLeavesPlayingMusicAlone) {
  auto& audio = eng::AudioEngine::instance();
  auto* scene = eng::Scene::create();
  auto* l = eng::Layer::create();
  scene->addChild(l);
  eng::SceneManager::instance().runWithScene(scene);
  audio.playBackgroundMusic("bgsound.mp3");
  audio.setBackgroundMusicVolume(0.7f);
  audio.setEffectsVolume(0.5f);
  std::size_t before = host.audio().events.size();
  GameApp::startBannerRefresh(l);
  host.advance(2.5);
  EXPECT_EQ(host.audio().events.size(), before);  // playing: nothing restarted or changed
  EXPECT_FLOAT_EQ(host.audio().musicVolume, 0.7f);
  EXPECT_FLOAT_EQ(host.audio().effectsVolume, 0.5f);

  audio.stopBackgroundMusic();
  // The count after the stop is also the index of the next event, so events[stopped] below is the
  // first thing the refresh does. The size check before it keeps that index in range.
  std::size_t stopped = host.audio().events.size();
  host.advance(1);
  ASSERT_GT(host.audio().events.size(), stopped);
  const plat::AudioEvent& restart = host.audio().events[stopped];
  EXPECT_EQ(restart.kind, Kind::Music);
  EXPECT_EQ(restart.name, "bgsound.mp3");
  EXPECT_TRUE(restart.loop);
  EXPECT_TRUE(host.audio().musicPlaying);
  EXPECT_FLOAT_EQ(host.audio().musicVolume, 0.1f);
  EXPECT_FLOAT_EQ(host.audio().effectsVolume, 1.0f);  // 1.2, held at the engine's 1.0 cap
}

// The refresh runs as an action on the layer, so it ends with the scene that holds the layer.
// Calls at 0 s and 1 s make two, and the one due at 2 s must not come.
TEST_F(AppTest, AReplacedSceneNeverRefreshesAgain) {
  auto* scene = eng::Scene::create();
  auto* l = eng::Layer::create();
  scene->addChild(l);
  auto& sm = eng::SceneManager::instance();
  sm.runWithScene(scene);
  GameApp::startBannerRefresh(l);
  host.advance(1.5);
  ASSERT_EQ(count("bannerHeight"), 2);

  sm.replaceScene(eng::Scene::create());  // its next refresh was half a second away
  host.advance(4);
  EXPECT_EQ(count("bannerHeight"), 2);
}

TEST(LayoutFactors, FollowTheSceneSize) {
  plat::HeadlessHost host({1080, 1920});
  LayoutFactors before = layoutFactors();  // no design resolution yet: the frame size
  EXPECT_FLOAT_EQ(before.x, 1080.0f / 768);
  EXPECT_FLOAT_EQ(before.y, 1920.0f / 1024);
  EXPECT_FLOAT_EQ(before.uniform, (1080.0f / 768 + 1920.0f / 1024) / 2);
  eng::SceneManager::instance().getView()->setDesignResolutionSize(768, 1024,
                                                                   eng::ResolutionPolicy::ExactFit);
  LayoutFactors after = layoutFactors();
  EXPECT_EQ(after.x, 1);
  EXPECT_EQ(after.y, 1);
  EXPECT_EQ(after.uniform, 1);
}

}  // namespace
