// Frame work without drawing: 500 sprites, each running a repeat-forever sequence of moves,
// scales and fades, stepped frame after frame on the virtual clock.
#include <benchmark/benchmark.h>

#include "engine/actions/action.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/sprite.h"
#include "platform/headless/headless_host.h"

namespace {

eng::Scene* animatedScene(int sprites) {
  auto* scene = eng::Scene::create();
  for (int i = 0; i < sprites; ++i) {
    auto* s = eng::Sprite::create();
    s->setContentSize({64, 64});
    s->setPosition(static_cast<float>(i % 25) * 30, static_cast<float>(i / 25) * 50);
    s->runAction(eng::act::repeatForever(eng::act::sequence(
        {eng::act::moveBy(0.5f, {20, 10}), eng::act::scaleTo(0.3f, 1.2f),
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
  for (auto _ : state) {
    for (int f = 0; f < 600; ++f) {
      host.tick();
      eng::DrawList list = eng::buildFrame(eng::SceneManager::instance());
      benchmark::DoNotOptimize(list.quads().size());
    }
  }
  state.counters["frame_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 600, benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
  state.counters["frame_ms"] = state.counters["frame_ms"] * 1000;
}
BENCHMARK(BM_Frame500Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
