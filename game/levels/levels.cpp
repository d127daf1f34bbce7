/*
 * Finds a level's first scene in one compile-time table of function pointers. Both entry points
 * refuse numbers outside the range, then index with level - 1. createLevelScene builds the scene
 * on the spot, while openLevel leaves the building to the scene manager.
 */
#include "game/levels/levels.h"

#include <iterator>

#include "engine/scene/scene_manager.h"
#include "game/levels/arm_doctor/arm_doctor_level_play.h"
#include "game/levels/foot_surgery/foot_surgery_level_play.h"
#include "game/levels/hand_doctor/hand_doctor_back_play.h"
#include "game/levels/knee_surgery/knee_surgery_char_view1.h"
#include "game/levels/leg_doctor/leg_doctor_play.h"
#include "game/levels/leg_nail/leg_nail_doctor_play.h"
#include "game/levels/leg_palm/leg_palm_doctor_play.h"

namespace {

struct FirstScene {
  eng::Scene* (*create)();
  eng::SceneGroups (*groups)();
};

// Scene needs static createScene and sceneGroups functions; without either, its row does not
// compile.
template <class Scene>
constexpr FirstScene first() {
  return {&Scene::createScene, &Scene::sceneGroups};
}

// The first scene of each level, level 1 first.
constexpr FirstScene kFirstScenes[] = {
    first<LegPalmDoctorPlay>(),     // 1 leg palm
    first<LegNailDoctorPlay>(),     // 2 leg nail
    first<FootSurgeryLevelPlay>(),  // 3 foot surgery
    first<LegDoctorPlay>(),         // 4 leg doctor
    first<ArmDoctorLevelPlay>(),    // 5 arm doctor
    first<HandDoctorBackPlay>(),    // 6 hand doctor
    first<KneeSurgeryCharView1>(),  // 7 knee surgery
};
// Keeps level - 1 inside the table for the numbers the range checks let through.
static_assert(std::size(kFirstScenes) == kLevelCount, "a level in the table is one in kLevelCount");

}  // namespace

eng::Scene* createLevelScene(int level) {
  if (level < 1 || level > kLevelCount) return nullptr;
  return kFirstScenes[level - 1].create();
}

bool openLevel(int level, float fadeSeconds) {
  if (level < 1 || level > kLevelCount) return false;
  const FirstScene& first = kFirstScenes[level - 1];
  // The creator is passed, not a scene, so nothing is built before the groups are in.
  eng::SceneManager::instance().replaceSceneWhenReady(first.groups(), first.create, fadeSeconds);
  return true;
}
