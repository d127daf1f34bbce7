/*
 * Plays the celebrations of a level. showParticle stores the position and starts a timer; when the
 * timer fires, one of the two burst methods adds a particle system at the stored position and
 * plays its cheers if soundPlay is on. The choice between step and level burst is fixed at the
 * call, while the position is read at firing.
 */
#include "game/play/particle.h"

#include <new>

#include "engine/audio/audio_engine.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "game/app/globals.h"

namespace {
// Every burst emits for this long, whatever its particle file says.
constexpr float kBurstSeconds = 0.5f;

// The pattern holds one %d for the number drawn: a 4 turns "appreciation_%d.mp3" into
// "appreciation_4.mp3". Files for the whole range must exist.
void playCheer(const char* pattern) {
  eng::AudioEngine::instance().playEffect(eng::format(pattern, eng::randomInt(1, 6)), false, 1.0f,
                                          0.0f, 1.0f);
}
}  // namespace

Particle* Particle::create() {
  auto* layer = new (std::nothrow) Particle();
  if (!layer) return nullptr;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  return eng::autoreleased(layer);
}

bool Particle::init() {
  LayoutFactors f = layoutFactors();
  layoutScaleX = f.x;
  layoutScaleY = f.y;
  layoutScale = f.uniform;
  eng::SceneManager::instance().dispatcher().setEnabled(true);
  return true;
}

void Particle::showParticle(eng::Vec2 position, bool levelComplete, float delay) {
  burstPosition = position;
  // Each call gets its own timer, so two bursts scheduled close together both go off; both
  // read burstPosition when they fire.
  std::string key = eng::format("burst%u", nextBurst_++);
  scheduleOnce(
      [this, levelComplete](float) {
        if (levelComplete) {
          levelCompleteParticle();
        } else {
          eventCompleteParticle();
        }
      },
      key, delay);
}

// The two cheers draw their numbers separately, so the pairing of sounds varies from step to step.
void Particle::eventCompleteParticle() {
  auto* stars = eng::ParticleSystem::create("successStarsParticles.plist");
  stars->setName("burst");
  stars->setPosition(burstPosition);
  stars->setDuration(kBurstSeconds);
  addChild(stars, 0);
  if (soundPlay) {
    playCheer("CompleteParticle_%d.mp3");
    playCheer("appreciation_%d.mp3");
  }
}

void Particle::levelCompleteParticle() {
  auto* sparkle = eng::ParticleSystem::create("successSparkle_fullScreen.plist");
  sparkle->setName("burst");
  sparkle->setPosition(burstPosition);
  sparkle->setDuration(kBurstSeconds);
  addChild(sparkle, 0);
  if (soundPlay) playCheer("CompleteParticle_%d.mp3");
}
