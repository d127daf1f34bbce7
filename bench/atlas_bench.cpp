// Composing an atlas page from the built pack's pictures: the largest level page (decoding its
// pictures and drawing each with its extruded edge), as a scene's first picture asks for it.
#include <benchmark/benchmark.h>

#include "engine/assets/asset_pack.h"
#include "engine/assets/texture.h"

namespace {

void BM_ComposeLevelPage(benchmark::State& state) {
  auto& pack = eng::AssetPack::instance();
  pack.clearRoots();
  pack.addRoot(TC_PACK_DIR);
  auto& cache = eng::TextureCache::instance();
  cache.useGroups({.shared = {"shell"}, .own = "level6"});
  for (auto _ : state) {
    cache.clear();
    auto texture = cache.get("HandBack_Glass.png");  // on "atlas-level6-0.png"
    if (!texture || !texture->page()) {
      state.SkipWithError("no atlas page: build the pack first (tc_pack)");
      return;
    }
    benchmark::DoNotOptimize(texture->page()->image().rgba.data());
  }
  cache.clear();
}
BENCHMARK(BM_ComposeLevelPage)->Unit(benchmark::kMillisecond);

}  // namespace
