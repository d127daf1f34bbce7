// Drawing through headless GL at 768 x 1024: 500 animated sprites (repeat-forever moves, scales
// and fades) of one or a few pictures, one frame per iteration (tick, draw list, GL, finish).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/actions/action.h"
#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/sprite.h"
#include "platform/headless/egl_context.h"
#include "platform/headless/headless_host.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024, kSprites = 500;

/// `count` pictures of 96 x 96 pixels in a fresh asset folder.
std::string writePictures(int count) {
  // mkdtemp() swaps the six X characters for a unique suffix inside the string's own buffer, so
  // `dir` holds the real path afterwards. An empty result means that the folder could not be made.
  std::string dir = (std::filesystem::temp_directory_path() / "tc-drawbench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return {};
  for (int p = 0; p < count; ++p) {
    eng::Image img;
    img.width = img.height = 96;
    img.rgba.resize(96 * 96 * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
      // Red tells the pictures apart: 0, 80 and 160 for the first three. From the fifth picture on
      // the cast would wrap (320 becomes 64).
      img.rgba[i] = static_cast<std::uint8_t>(80 * p);
      // A row is 96 * 4 = 384 bytes, so this is the row number, 0 to 95.
      img.rgba[i + 1] = static_cast<std::uint8_t>(i / 384);
      img.rgba[i + 2] = 200;
      // `i` moves in steps of 4, so every seventh pixel is half transparent and blending has
      // something to do.
      img.rgba[i + 3] = i % 7 == 0 ? 128 : 255;
    }
    eng::writePng(dir + "/pic" + std::to_string(p) + ".png", img);
  }
  return dir;
}

// `pictures` must be at least 1, since it divides the sprite index. The folder with the pictures
// has to be among the asset roots by the time their names are looked up.
eng::Scene* animatedScene(int pictures) {
  auto* scene = eng::Scene::create();
  for (int i = 0; i < kSprites; ++i) {
    auto* s = eng::Sprite::create("pic" + std::to_string(i % pictures) + ".png");
    // A grid of 25 columns and 20 rows: the last sprite, 499, is in column 24 and row 19, at (740,
    // 970), still inside 768 x 1024.
    s->setPosition(static_cast<float>(20 + (i % 25) * 30), static_cast<float>(20 + (i / 25) * 50));
    // The two moves cancel out, and scale and opacity end at 1 and 255, so every 2.4 second round
    // ends where it began and the sprites do not drift off however many frames run.
    s->runAction(eng::act::repeatForever(
        eng::act::sequence({eng::act::moveBy(0.5f, {20, 10}), eng::act::scaleTo(0.3f, 1.2f),
                            eng::act::fadeTo(0.4f, 100), eng::act::moveBy(0.5f, {-20, -10}),
                            eng::act::scaleTo(0.3f, 1.0f), eng::act::fadeTo(0.4f, 255)})));
    scene->addChild(s);
  }
  return scene;
}

/// Argument: how many pictures the sprites take turns with (1: one draw call).
void BM_Draw500Sprites(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0));
  std::string error;
  auto gl = plat::EglContext::create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string dir = writePictures(pictures);
  plat::HeadlessHost host({kWidth, kHeight});
  auto& sm = eng::SceneManager::instance();
  sm.getView()->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::ExactFit);
  eng::AssetPack::instance().addRootFront(dir);
  sm.runWithScene(animatedScene(pictures));
  // The first tick of the new scene stays outside the timed loop.
  host.tick();

  eng::Renderer& renderer = gl->renderer();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host.tick();
    eng::DrawList list = eng::buildFrame(sm);
    renderer.draw(list, sm.getWinSize(), kWidth, kHeight);
    // GL may only queue the commands; waiting for them here puts the drawing itself into the
    // measured time.
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The mean over the iterations: 2 seconds over 400 frames give 5 ms.
  state.counters["frame_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
  // The draw calls of the last frame alone, not a sum over the run.
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  state.counters["texture_bytes"] = static_cast<double>(renderer.residentTextureBytes());

  // The scene manager and the asset pack outlive this function, so both are emptied for the next
  // run, and the picture folder goes last.
  sm.reset();
  eng::AssetPack::instance().clearRoots();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Draw500Sprites)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

/// A still screen of 500 sprites: what a frame costs when nothing moves (tick, draw list, and
/// the comparison with the frame on screen that spares the GPU and the swap).
void BM_StillFrame500Sprites(benchmark::State& state) {
  std::string error;
  auto gl = plat::EglContext::create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string dir = writePictures(3);
  plat::HeadlessHost host({kWidth, kHeight});
  auto& sm = eng::SceneManager::instance();
  sm.getView()->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::ExactFit);
  eng::AssetPack::instance().addRootFront(dir);
  auto* scene = eng::Scene::create();
  for (int i = 0; i < kSprites; ++i) {
    auto* s = eng::Sprite::create("pic" + std::to_string(i % 3) + ".png");
    s->setPosition(static_cast<float>(20 + (i % 25) * 30), static_cast<float>(20 + (i / 25) * 50));
    scene->addChild(s);
  }
  sm.runWithScene(scene);
  host.tick();
  eng::FrameGate gate;
  // Draws the still picture once before timing, so the frames in the loop are compared with one
  // that has already been shown.
  eng::drawFrameIfChanged(gl->renderer(), gate, sm, kWidth, kHeight);
  int drawn = 0;
  for (auto _ : state) {
    host.tick();
    // Counts the frames that were drawn after all; a screen that stays the same should leave this
    // at 0.
    drawn += eng::drawFrameIfChanged(gl->renderer(), gate, sm, kWidth, kHeight) ? 1 : 0;
  }
  state.counters["frames_drawn"] = drawn;

  sm.reset();
  eng::AssetPack::instance().clearRoots();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StillFrame500Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
