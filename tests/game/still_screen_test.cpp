// Drawing only what changed: once the title screen has settled (the ads have loaded) no frame
// reaches the GPU, while a screen with something moving (the splash's bar) draws every frame.
#include <gtest/gtest.h>

#include "engine/render/screenshot.h"
#include "game/screens/main_screen.h"
#include "game/screens/quillop_loading_screen.h"
#include "platform/ads/demo_ad_sdk.h"
#include "platform/headless/egl_context.h"
#include "tests/game/shell_fixture.h"

namespace {

class StillScreen : public shell::ShellTest {
 protected:
  /// Runs `frames` frames the way a window host does and counts those that drew.
  int framesDrawn(int frames) {
    int drawn = 0;
    eng::Renderer* renderer = plat::headlessRenderer(768, 1024);
    if (!renderer) return -1;
    auto overlay = [this](eng::DrawList& list, eng::Size px) { ads.buildOverlay(list, px); };
    for (int i = 0; i < frames; ++i) {
      ads.update(1.0 / 60);
      host.tick();
      const auto gpuFrames = renderer->framesDrawn();
      const bool drew = eng::drawFrameIfChanged(*renderer, gate, eng::SceneManager::instance(), 768,
                                                1024, overlay);
      EXPECT_EQ(renderer->framesDrawn() - gpuFrames, drew ? 1u : 0u);
      if (drew) {
        ++drawn;
        EXPECT_GT(renderer->frameCounters().drawCalls, 0);
      }
    }
    return drawn;
  }
  plat::DemoAdSdk ads;
  eng::FrameGate gate;
};

TEST_F(StillScreen, SettledTitleDrawsNothingAndTheSplashDrawsEveryFrame) {
  if (!plat::headlessGlAvailable()) GTEST_SKIP() << plat::headlessGlError();
  ads.install({768, 1024});
  eng::SceneManager::instance().runWithScene(MainScreen::createScene());
  EXPECT_GE(framesDrawn(90), 2);  // the first frame, then the ads loading at 1 s
  EXPECT_EQ(framesDrawn(300), 0);
  // Input that changes nothing on screen draws nothing either.
  host.tap({20, 20});
  EXPECT_EQ(framesDrawn(10), 0);
  // A window of another size must be drawn again.
  eng::SceneManager::instance().getView()->setFrameSize({768, 1024});
  gate.forget();
  EXPECT_EQ(framesDrawn(1), 1);

  eng::SceneManager::instance().replaceScene(QuillopLoadingScreen::createScene());
  EXPECT_EQ(framesDrawn(30), 30);  // the logo flips in and the bar fills: every frame differs
}

}  // namespace
