#include "game/levels/levels.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/levels/leg_nail/leg_nail_doctor_play.h"
#include "game/levels/leg_palm/leg_palm_doctor_play.h"

namespace {

using SceneFactory = eng::Scene* (*)();

// The first scene of each level, level 1 first; null while the level is not built.
constexpr SceneFactory kFirstScenes[7] = {
    &LegPalmDoctorPlay::createScene,  // 1 leg palm
    &LegNailDoctorPlay::createScene,  // 2 leg nail
    nullptr,                          // 3 foot surgery: FootSurgeryLevelPlay
    nullptr,                          // 4 leg doctor: LegDoctorPlay
    nullptr,                          // 5 arm doctor: ArmDoctorLevelPlay
    nullptr,                          // 6 hand doctor: HandDoctorBackPlay
    nullptr,                          // 7 knee surgery: KneeSurgeryCharView1
};

}  // namespace

eng::Scene* createLevelScene(int level) {
  if (level < 1 || level > 7) return nullptr;
  SceneFactory make = kFirstScenes[level - 1];
  if (!make) {
    eng::logWarning(eng::format("level %d is not built yet", level));
    return nullptr;
  }
  return make();
}
