// The particle textures lie on the atlas pages of the level scenes that show them, so an emitter
// draws from the scene's own page (and one of normal blending joins the sprites' batch): the
// celebration stars and sparkles in every level scene, the spray's mist where a scene has a spray.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "game/levels/arm_doctor/arm_doctor_level_play.h"
#include "game/levels/foot_surgery/foot_surgery_level_play.h"
#include "game/levels/hand_doctor/hand_doctor_back_play.h"
#include "game/levels/hand_doctor/hand_doctor_front_play.h"
#include "game/levels/knee_surgery/knee_surgery_char_view1.h"
#include "game/levels/knee_surgery/knee_surgery_char_view2.h"
#include "game/levels/knee_surgery/knee_surgery_play.h"
#include "game/levels/leg_doctor/leg_doctor_play.h"
#include "game/levels/leg_nail/leg_nail_doctor_play.h"
#include "game/levels/leg_palm/leg_palm_doctor_play.h"
#include "level_fixture.h"

namespace {

struct ParticlePages : LevelHost {
  /// Starts the scene of L and expects each particle texture it shows on the page that its panel
  /// (a picture of every level scene) is drawn from.
  template <class L>
  void expectOnTheScenesPage(const char* scene, bool spray) {
    SCOPED_TRACE(scene);
    ASSERT_NE(start<L>(), nullptr);
    auto& cache = eng::TextureCache::instance();
    std::shared_ptr<eng::Texture> panel = cache.get("UI_menu.png");
    ASSERT_TRUE(panel && panel->page()) << "the panel is not on an atlas page";
    std::vector<std::string> textures{"particle_star.png", "particle_spark.png"};
    if (spray) textures.push_back("particle_puff.png");
    for (const std::string& name : textures) {
      std::shared_ptr<eng::Texture> t = cache.get(name);
      ASSERT_TRUE(t) << name;
      EXPECT_EQ(t->page(), panel->page()) << name;
    }
  }
};

TEST_F(ParticlePages, EachLevelSceneDrawsItsParticlesFromItsOwnPage) {
  expectOnTheScenesPage<LegPalmDoctorPlay>("legpalm", true);
  expectOnTheScenesPage<LegNailDoctorPlay>("legnail", false);
  expectOnTheScenesPage<FootSurgeryLevelPlay>("footsurgery", false);
  expectOnTheScenesPage<LegDoctorPlay>("legdoctor", false);
  expectOnTheScenesPage<ArmDoctorLevelPlay>("armdoctor", false);
  expectOnTheScenesPage<HandDoctorBackPlay>("handback", true);
  expectOnTheScenesPage<HandDoctorFrontPlay>("handfront", true);
  expectOnTheScenesPage<KneeSurgeryCharView1>("kneeview1", true);
  expectOnTheScenesPage<KneeSurgeryCharView2>("kneeview2", false);
  expectOnTheScenesPage<KneeSurgeryPlay>("kneesurgery", false);
  EXPECT_TRUE(missingAssetWarnings().empty()) << missingAssetWarnings().front();
}

}  // namespace
