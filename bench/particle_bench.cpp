// Frame work of particles read from hostile files: three systems whose files ask for ten
// thousand particles each, 1e30 points across, living 1e-30 s (give or take half a second).
// Their settings are kept in range and the scene's budget bounds what they make, so a frame
// costs about what a busy one of the game does; the counters give the particles and the area
// they cover in screens (768 x 1024 points).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/assets/emitter.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

namespace {

const char* kHostile =
    "<plist><dict>"
    "<key>maxParticles</key><integer>10000</integer>"
    "<key>startParticleSize</key><real>1e30</real>"
    "<key>finishParticleSize</key><real>1e30</real>"
    "<key>particleLifespan</key><real>1e-30</real>"
    "<key>particleLifespanVariance</key><real>0.5</real>"
    "</dict></plist>";

void BM_FrameOfHostileEmitters(benchmark::State& state) {
  plat::HeadlessHost host;
  eng::EmitterDef def;
  eng::parseEmitter(kHostile, def);
  auto* scene = eng::Scene::create();
  for (int i = 0; i < 3; ++i) {
    auto* p = eng::ParticleSystem::createWithDef(def);
    p->setPosition(384, 512);
    scene->addChild(p);
  }
  eng::SceneManager::instance().runWithScene(scene);
  for (int i = 0; i < 60; ++i) host.tick();
  // One iteration is one frame: the update of the three systems and the draw list.
  std::size_t quads = 0;
  double area = 0;
  for (auto _ : state) {
    host.tick();
    eng::DrawList list = eng::buildFrame(eng::SceneManager::instance());
    quads = list.quads().size();
    benchmark::DoNotOptimize(quads);
  }
  eng::DrawList list = eng::buildFrame(eng::SceneManager::instance());
  for (const eng::Quad& q : list.quads()) {
    area += std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y) *
            std::hypot(q.v[2].x - q.v[0].x, q.v[2].y - q.v[0].y);
  }
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["screens"] = area / (768.0 * 1024.0);
  eng::SceneManager::instance().reset();
}
BENCHMARK(BM_FrameOfHostileEmitters)
    ->Iterations(600)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
