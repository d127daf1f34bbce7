// The celebration layer: bursts after their delay, at the stored position, with their cheers.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/scene/particle_system.h"
#include "game/play/particle.h"
#include "play_fixture.h"

namespace {

// The layer is the only thing in the scene, and its bursts are found by type among its children,
// so each test can count them as time is advanced.
class ParticleTest : public PlayFixture {
 protected:
  void SetUp() override {
    auto* scene = run(eng::Scene::create());
    layer = Particle::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 100);
  }
  std::vector<eng::ParticleSystem*> bursts() {
    std::vector<eng::ParticleSystem*> out;
    for (eng::Node* c : layer->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) out.push_back(p);
    return out;
  }
  static bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
  }
  Particle* layer = nullptr;
};

// The layer keeps one position for all waiting bursts, while each call keeps its own delay. The
// first burst is due at 1.0 s and the second at 0.5 + 0.25 = 0.75 s, so there are none at 0.7 s,
// one at 0.8 s and two at 1.05 s, both at the later (400, 600).
TEST_F(ParticleTest, TwoCallsWithinOneDelayBothBurstAtTheSecondPosition) {
  layer->showParticle({100, 100}, false, 1.0f);
  host.advance(0.5);
  layer->showParticle({400, 600}, false, 0.25f);
  host.advance(0.2);
  EXPECT_TRUE(bursts().empty());
  host.advance(0.1);
  ASSERT_EQ(bursts().size(), 1u);
  host.advance(0.25);
  ASSERT_EQ(bursts().size(), 2u);
  for (auto* b : bursts()) {
    EXPECT_EQ(b->getPosition(), eng::Vec2(400, 600));
    EXPECT_EQ(b->getName(), "burst");
    EXPECT_EQ(b->pictureName(), "successStarsParticles.plist");
    EXPECT_FLOAT_EQ(b->getDuration(), 0.5f);
  }
}

// Seeding twice with 7 lets the test draw the two numbers ahead and then have the layer draw the
// same ones. The order matters: the CompleteParticle number is drawn before the appreciation
// number, and an extra draw ahead of them would shift both.
TEST_F(ParticleTest, StepBurstCheersTwiceWithSeparateDraws) {
  eng::seedRandom(7);
  int first = eng::randomInt(1, 6);
  int second = eng::randomInt(1, 6);
  eng::seedRandom(7);
  layer->showParticle({10, 10}, false, 0);
  host.tick();
  host.tick();
  EXPECT_EQ(effects(),
            (std::vector<std::string>{"CompleteParticle_" + std::to_string(first) + ".mp3",
                                      "appreciation_" + std::to_string(second) + ".mp3"}));
}

TEST_F(ParticleTest, LevelSparkleCheersOnce) {
  layer->showParticle({384, 512}, true, 0.5f);
  host.advance(0.6);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_EQ(bursts()[0]->pictureName(), "successSparkle_fullScreen.plist");
  EXPECT_FLOAT_EQ(bursts()[0]->getDuration(), 0.5f);
  ASSERT_EQ(effects().size(), 1u);
  // Only the prefix is compared, as the number is drawn without a seed here.
  EXPECT_TRUE(startsWith(effects()[0], "CompleteParticle_"));
}

TEST_F(ParticleTest, WithSoundOffBurstsAreSilent) {
  soundPlay = false;
  layer->showParticle({10, 10}, false, 0);
  layer->showParticle({10, 10}, true, 0);
  host.advance(0.1);
  EXPECT_EQ(bursts().size(), 2u);
  EXPECT_TRUE(effects().empty());
}

// Paused time does not count towards the delay: 2.0 s pass without a burst, and the 0.5 s run out
// only after resume. The burst lasts 0.5 s yet is still a child 5 s later, so children add up with
// each call.
TEST_F(ParticleTest, BurstWaitsWhileTheGameIsPausedAndSpentSystemsStay) {
  layer->showParticle({10, 10}, false, 0.5f);
  eng::SceneManager::instance().pause();
  host.advance(2.0);
  EXPECT_TRUE(bursts().empty());
  eng::SceneManager::instance().resume();
  host.advance(0.6);
  ASSERT_EQ(bursts().size(), 1u);
  host.advance(5.0);
  EXPECT_EQ(bursts().size(), 1u) << "a spent system is not removed";
}

}  // namespace
