#include "game/levels/levels.h"

#include <iterator>

#include "engine/core/format.h"
#include "engine/scene/scene_manager.h"
#include "game/levels/arm_doctor/arm_doctor_level_play.h"
#include "game/levels/foot_surgery/foot_surgery_level_play.h"
#include "game/levels/hand_doctor/hand_doctor_back_play.h"
#include "game/levels/knee_surgery/knee_surgery_char_view1.h"
#include "game/levels/leg_doctor/leg_doctor_play.h"
#include "game/levels/leg_nail/leg_nail_doctor_play.h"
#include "game/levels/leg_palm/leg_palm_doctor_play.h"

namespace {

using SceneFactory = eng::Scene* (*)();

// The first scene of each level, level 1 first.
constexpr SceneFactory kFirstScenes[] = {
    &LegPalmDoctorPlay::createScene,     // 1 leg palm
    &LegNailDoctorPlay::createScene,     // 2 leg nail
    &FootSurgeryLevelPlay::createScene,  // 3 foot surgery
    &LegDoctorPlay::createScene,         // 4 leg doctor
    &ArmDoctorLevelPlay::createScene,    // 5 arm doctor
    &HandDoctorBackPlay::createScene,    // 6 hand doctor
    &KneeSurgeryCharView1::createScene,  // 7 knee surgery
};
static_assert(std::size(kFirstScenes) == kLevelCount, "a level in the table is one in kLevelCount");

}  // namespace

eng::Scene* createLevelScene(int level) {
  if (level < 1 || level > kLevelCount) return nullptr;
  return kFirstScenes[level - 1]();
}

std::vector<std::string> shellGroups() {
  return {"shell"};
}

std::vector<std::string> levelGroups(int level) {
  return {"shell", eng::format("level%d", level)};
}

bool openLevel(int level, float fadeSeconds) {
  if (level < 1 || level > kLevelCount) return false;
  eng::SceneManager::instance().replaceSceneWhenReady(
      levelGroups(level), [level] { return createLevelScene(level); }, fadeSeconds);
  return true;
}
