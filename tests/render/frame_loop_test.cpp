// The frame body the window and the page share: the host's dt goes through its hook to the tick,
// and a frame is drawn (with its overlay, after the scene hook) only when it changed.
#include "engine/render/frame_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "platform/headless/egl_context.h"
#include "render_fixture.h"

namespace {

using FrameLoop = rtest::RenderFixture;

TEST_F(FrameLoop, TicksByTheHooksDtAndDrawsOnlyAFrameThatChanged) {
  if (!plat::headlessGlAvailable())
    GTEST_SKIP() << "no headless GL on this machine: " << plat::headlessGlError();
  auto& sm = eng::SceneManager::instance();
  addPicture("box.png", rtest::solid(100, 100, {200, 40, 40, 255}));
  auto* scene = eng::Scene::create();
  eng::Sprite* box = eng::Sprite::create("box.png");
  box->setPosition(384, 512);
  scene->addChild(box);
  sm.runWithScene(scene);

  std::vector<double> ticked;
  int overlays = 0, scenes = 0;
  eng::FrameHooks hooks;
  hooks.frameDt = [](double measured) { return measured > 0.1 ? 1.0 / 60 : measured; };
  hooks.beforeTick = [&](double dt) { ticked.push_back(dt); };
  hooks.overlay = [&](eng::DrawList&, eng::Size px) {
    ++overlays;
    EXPECT_EQ(px.width, 96);
  };
  hooks.sceneReady = [&](const eng::DrawList& list, eng::Size) {
    ++scenes;
    EXPECT_FALSE(list.quads().empty());
  };
  eng::Renderer* renderer = plat::headlessRenderer(96, 128);
  ASSERT_NE(renderer, nullptr) << plat::headlessGlError();
  eng::FrameGate gate;

  eng::FrameResult f = eng::runFrame(sm, 0.25, renderer, gate, {96, 128}, hooks);
  EXPECT_DOUBLE_EQ(f.dt, 1.0 / 60);
  EXPECT_TRUE(f.drew);
  EXPECT_NEAR(sm.time(), 1.0 / 60, 1e-6);
  f = eng::runFrame(sm, 0.02, renderer, gate, {96, 128}, hooks);
  EXPECT_DOUBLE_EQ(f.dt, 0.02);
  EXPECT_FALSE(f.drew) << "the screen already shows this frame";
  box->setPosition(300, 512);
  EXPECT_TRUE(eng::runFrame(sm, 0.02, renderer, gate, {96, 128}, hooks).drew);
  EXPECT_EQ(overlays, 3);
  EXPECT_EQ(scenes, 3);
  // No renderer (a minimised window, a lost context): the game still ticks, nothing is built.
  f = eng::runFrame(sm, 0.02, nullptr, gate, {96, 128}, hooks);
  EXPECT_FALSE(f.drew);
  EXPECT_EQ(overlays, 3);
  EXPECT_EQ(ticked, (std::vector<double>{1.0 / 60, 0.02, 0.02, 0.02}));
  EXPECT_NEAR(sm.time(), 1.0 / 60 + 0.06, 1e-5);
  // Several ticks a frame (a fast autoplay): each with its own dt, one draw after the last.
  hooks.ticks = [] { return 3; };
  box->setPosition(200, 512);
  f = eng::runFrame(sm, 0.25, renderer, gate, {96, 128}, hooks);
  EXPECT_TRUE(f.drew);
  EXPECT_EQ(overlays, 4);
  EXPECT_EQ(ticked.size(), 7u);
  EXPECT_NEAR(sm.time(), 4.0 / 60 + 0.06, 1e-5);
}

}  // namespace
