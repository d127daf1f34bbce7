// Frame work without drawing: 500 sprites, each running a repeat-forever sequence of moves,
// scales and fades, stepped frame after frame on the virtual clock.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/actions/action.h"
#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/sprite.h"
#include "platform/headless/headless_host.h"

namespace {

/// A 64 x 64 picture in a temp folder put in front of the asset roots.
void makePicture() {
  auto dir = std::filesystem::temp_directory_path() / "tc_bench_assets";
  std::filesystem::create_directories(dir);
  eng::Image img{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200)};
  eng::writePng((dir / "bench.png").string(), img);
  eng::AssetPack::instance().addRootFront(dir.string());
}

eng::Scene* animatedScene(int sprites) {
  makePicture();
  auto* scene = eng::Scene::create();
  for (int i = 0; i < sprites; ++i) {
    auto* s = eng::Sprite::create("bench.png");
    s->setPosition(static_cast<float>(i % 25) * 30, static_cast<float>(i / 25) * 50);
    s->runAction(eng::act::repeatForever(
        eng::act::sequence({eng::act::moveBy(0.5f, {20, 10}), eng::act::scaleTo(0.3f, 1.2f),
                            eng::act::fadeTo(0.4f, 100), eng::act::moveBy(0.5f, {-20, -10}),
                            eng::act::scaleTo(0.3f, 1.0f), eng::act::fadeTo(0.4f, 255)})));
    scene->addChild(s);
  }
  return scene;
}

void BM_Frame500Sprites(benchmark::State& state) {
  plat::HeadlessHost host;
  eng::SceneManager::instance().runWithScene(animatedScene(500));
  host.tick();
  // One iteration is one frame: input, actions, timers and the draw list of 500 quads.
  std::size_t quads = 0;
  for (auto _ : state) {
    host.tick();
    eng::DrawList list = eng::buildFrame(eng::SceneManager::instance());
    quads = list.quads().size();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
}
// 600 frames: ten seconds of game time per repetition.
BENCHMARK(BM_Frame500Sprites)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
