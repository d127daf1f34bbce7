// Draw calls per frame over the seven level walkthroughs: the runs of quads sharing a texture and
// blend in each frame's draw list, which is what the renderer issues. Counted per level scene;
// the median and the worst frame must stay under the goals that atlas pages make possible, and
// each scene, reached by the game's own scene changes, draws its panel from its own page. It
// also prints the peak of decoded picture bytes per scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"
#include "game/play/setting_penal.h"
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
    auto* level = dynamic_cast<TreatmentLevel*>(layer);
    if (!level) return;
    calls[typeid(*layer).name()].push_back(eng::buildFrame(sm).batchCount());
    std::size_t& peak = bytes[typeid(*layer).name()];
    peak = std::max(peak, eng::TextureCache::instance().residentBytes());
    const auto& menu = level->gamePanel->menuButton->getTexture();
    pages[typeid(*layer).name()].insert(menu && menu->page() ? menu->page()->name() : "none");
  }
  std::map<std::string, std::vector<int>> calls;
  std::map<std::string, std::size_t> bytes;  // decoded pictures and pages held, at the peak
  std::map<std::string, std::set<std::string>> pages;  // the panel's menu button's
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
  // Every level scene's panel picture, shared by all of them, comes from the scene's own page.
  const std::map<std::string, std::string> ownPage = {
      {"LegPalmDoctorPlay", "atlas-level1-0.png"},
      {"LegNailDoctorPlay", "atlas-level2-0.png"},
      {"FootSurgeryLevelPlay", "atlas-level3-0.png"},
      {"LegDoctorPlay", "atlas-level4-0.png"},
      {"ArmDoctorLevelPlay", "atlas-level5-0.png"},
      {"HandDoctorBackPlay", "atlas-level6-0.png"},
      {"HandDoctorFrontPlay", "atlas-level6-0.png"},
      {"KneeSurgeryCharView1", "atlas-level7-kneeview1-0.png"},
      {"KneeSurgeryCharView2", "atlas-level7-kneeview2-0.png"},
      {"KneeSurgeryPlay", "atlas-level7-kneesurgery-0.png"}};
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
      // typeid names a class of the global namespace as its name's length and the name.
      auto own = std::find_if(ownPage.begin(), ownPage.end(), [&](const auto& row) {
        return scene == std::to_string(row.first.size()) + row.first;
      });
      ASSERT_NE(own, ownPage.end()) << scene;
      EXPECT_EQ(target.pages[scene], std::set<std::string>{own->second}) << file << " " << scene;
      ++scenes;
    }
  }
  EXPECT_EQ(scenes, 10u) << "one entry per level scene (the hand and the knee have several)";
}

}  // namespace
