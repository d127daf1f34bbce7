// Draw calls per frame over the seven level walkthroughs: the runs of quads sharing a texture and
// blend in each frame's draw list, which is what the renderer issues. Counted per level scene;
// the median and the worst frame must stay under the goals that atlas pages make possible. It
// also prints the peak of decoded picture bytes per scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "game/play/treatment_level.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"

namespace {

// Counts the frame about to be drawn, keyed by the level layer's class.
class CountingTarget : public plat::GameTarget {
 public:
  CountingTarget() : GameTarget({768, 1024}) {}
  void beforeTick(double dt) override {
    GameTarget::beforeTick(dt);
    auto& sm = eng::SceneManager::instance();
    eng::Scene* scene = sm.getRunningScene();
    if (!scene || sm.getOutgoingScene() || scene->getChildren().empty()) return;
    eng::Node* layer = scene->getChildren().front();
    if (!dynamic_cast<TreatmentLevel*>(layer)) return;
    calls[typeid(*layer).name()].push_back(eng::buildFrame(sm).batchCount());
    std::size_t& peak = bytes[typeid(*layer).name()];
    peak = std::max(peak, eng::TextureCache::instance().residentBytes());
  }
  std::map<std::string, std::vector<int>> calls;
  std::map<std::string, std::size_t> bytes;  // decoded pictures and pages held, at the peak
};

struct Figures {
  int median, worst;
};

Figures figures(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back()};
}

TEST(DrawCalls, EveryLevelSceneStaysUnderTheGoal) {
  const char* walkthroughs[] = {"leg_palm_walkthrough.tcs",     "leg_nail_walkthrough.tcs",
                                "foot_surgery_walkthrough.tcs", "leg_doctor_walkthrough.tcs",
                                "arm_doctor_walkthrough.tcs",   "hand_doctor_walkthrough.tcs",
                                "knee_surgery_walkthrough.tcs"};
  std::size_t scenes = 0;
  for (const char* file : walkthroughs) {
    launch::setUpAssetRoots("");
    CountingTarget target;
    replay::Result r = plat::runHeadlessFile(std::string(TC_SOURCE_DIR) + "/tests/levels/" + file,
                                             target, nullptr);
    ASSERT_EQ(r.exitCode, 0) << file << ": " << r.error;
    ASSERT_FALSE(target.calls.empty()) << file << " shows no level scene";
    for (const auto& [scene, counts] : target.calls) {
      Figures f = figures(counts);
      std::printf("%-30s %-24s frames %5zu  median %2d  worst %2d  pictures %5.1f MB\n", file,
                  scene.c_str(), counts.size(), f.median, f.worst,
                  static_cast<double>(target.bytes[scene]) / (1024 * 1024));
      EXPECT_LE(f.median, 4) << file << " " << scene;
      EXPECT_LE(f.worst, 8) << file << " " << scene;
      ++scenes;
    }
  }
  EXPECT_EQ(scenes, 10u) << "one entry per level scene (the hand and the knee have several)";
}

}  // namespace
