// EmitterDef: every setting of a particle-designer emitter, with its defaults in one place,
// and the reader that fills it from a plist.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace eng {

struct EmitterDef {
  enum class Mode { Gravity = 0, Radial = 1 };
  Mode mode = Mode::Gravity;
  int maxParticles = 100;
  float duration = -1;  // seconds; -1 for ever
  float angle = 90, angleVar = 20;
  float lifespan = 1, lifespanVar = 0.25f;
  float startSize = 20, startSizeVar = 5, endSize = 5, endSizeVar = 0;
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
  Vec2 sourcePosVar{10, 10};
  // gravity mode
  Vec2 gravity{0, -50};
  float speed = 100, speedVar = 20;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  // radial mode
  float maxRadius = 100, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  // blending (GL enums): 770/771 normal alpha, 1/771 premultiplied, 770/1 additive
  int blendSrc = 770, blendDst = 771;
  std::string textureFile;  // asset name, as the file states it
  std::string textureData;  // decoded embedded picture bytes (PNG); used first when present
};

/// Most particles one emitter may have (a full-screen sparkle needs a few hundred).
constexpr int kMaxEmitterParticles = 10000;
/// Largest start or end size (and size variance) in points; half the design height.
constexpr float kMaxParticleSize = 512;
/// Largest embedded picture, as stored and once inflated: twice a 1024 x 1024 RGBA picture
/// kept without compression.
constexpr std::size_t kMaxEmbeddedPicture = 8u << 20;

/// Reads a plist document into a definition; false (and `def` left at defaults) if malformed.
/// Every setting is kept in its range: a value outside is clamped, NaN and names no file can
/// have are refused (the default stays); each such change is described in `changes`.
bool parseEmitter(const std::string& xml, EmitterDef& def, std::string* error = nullptr,
                  std::vector<std::string>* changes = nullptr);

}  // namespace eng
