/*
 * Turns the XML text of a particle plist into an EmitterDef. parseEmitter starts from a definition
 * full of defaults and lets Keys overwrite just the fields whose keys hold a usable value, so an
 * absent setting needs no special handling. An embedded picture passes through embeddedPicture,
 * which undoes the base64 and compression layers. The result reaches the caller's object in one
 * move at the end, so a half-filled definition is not seen there.
 */
#include "engine/assets/emitter.h"

#include <algorithm>

#include "engine/assets/image.h"
#include "engine/assets/plist.h"

namespace eng {

namespace {

// More particles than this in one emitter is refused as a typo or a hostile file; a full-screen
// effect needs a few hundred.
constexpr int kMaxParticlesCap = 10000;

// Holds a reference to the dictionary, so the parsed document must outlive it.
class Keys {
 public:
  explicit Keys(const PlistDict& d) : d_(d) {}

  // A missing key or a value that is not a number leaves `out` alone; this is how defaults
  // survive.
  void num(const char* key, float& out) const {
    auto it = d_.find(key);
    if (it == d_.end()) return;
    if (auto n = it->second.number()) out = static_cast<float>(*n);
  }
  void num(const char* key, int& out) const {
    float f = static_cast<float>(out);
    num(key, f);
    // The fraction is cut off (99.9 gives 99). Clamping comes before the cast because converting a
    // float beyond int's range is undefined; 5e9 becomes 1e9.
    out = static_cast<int>(std::clamp(f, -1e9f, 1e9f));
  }
  // Each channel falls back on its own: with only "startColorRed" present, green, blue and alpha
  // keep their defaults.
  void color(const char* prefix, Color4F& out) const {
    std::string p = prefix;
    num((p + "Red").c_str(), out.r);
    num((p + "Green").c_str(), out.g);
    num((p + "Blue").c_str(), out.b);
    num((p + "Alpha").c_str(), out.a);
  }
  const std::string* str(const char* key) const {
    auto it = d_.find(key);
    return it == d_.end() ? nullptr : it->second.string();
  }

 private:
  const PlistDict& d_;
};

// The embedded picture: base64 text of a gzip'd (or zlib'd, or plain) picture file. A <data>
// element arrives already decoded, so bytes that are not base64 are taken as they are.
std::string embeddedPicture(const std::string& field) {
  std::string bytes;
  if (auto decoded = base64Decode(field)) {
    bytes = std::move(*decoded);
  } else {
    bytes = field;
  }
  bool gzip = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
              static_cast<unsigned char>(bytes[1]) == 0x8b;
  // A zlib header read as a big-endian number is a multiple of 31: 0x78 0x9C is 30876, or 31 *
  // 996.
  bool zlib =
      bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x78 &&
      ((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1])) % 31 ==
          0;
  if (gzip || zlib) {
    auto inflated = gunzip(bytes);
    // A picture that fails to inflate becomes an empty string, and the emitter itself still loads.
    return inflated ? std::move(*inflated) : std::string();
  }
  return bytes;
}

}  // namespace

bool parseEmitter(const std::string& xml, EmitterDef& def, std::string* error) {
  std::string err;
  auto doc = parsePlist(xml, &err);
  if (!doc || !doc->dict()) {
    if (error) *error = doc ? "the document is not a dictionary" : err;
    def = EmitterDef{};
    return false;
  }
  EmitterDef d;
  Keys k(*doc->dict());

  int type = static_cast<int>(d.mode);
  k.num("emitterType", type);
  // Only 1 selects radial; other numbers fall back to gravity.
  d.mode = type == 1 ? EmitterDef::Mode::Radial : EmitterDef::Mode::Gravity;
  k.num("maxParticles", d.maxParticles);
  // A negative count becomes 0.
  d.maxParticles = std::clamp(d.maxParticles, 0, kMaxParticlesCap);
  k.num("duration", d.duration);
  k.num("angle", d.angle);
  k.num("angleVariance", d.angleVar);
  k.num("particleLifespan", d.lifespan);
  k.num("particleLifespanVariance", d.lifespanVar);
  k.num("startParticleSize", d.startSize);
  k.num("startParticleSizeVariance", d.startSizeVar);
  k.num("finishParticleSize", d.endSize);
  k.num("finishParticleSizeVariance", d.endSizeVar);
  k.num("rotationStart", d.startSpin);
  k.num("rotationStartVariance", d.startSpinVar);
  k.num("rotationEnd", d.endSpin);
  k.num("rotationEndVariance", d.endSpinVar);
  k.color("startColor", d.startColor);
  k.color("startColorVariance", d.startColorVar);
  k.color("finishColor", d.endColor);
  k.color("finishColorVariance", d.endColorVar);
  k.num("sourcePositionVariancex", d.sourcePosVar.x);
  k.num("sourcePositionVariancey", d.sourcePosVar.y);

  // Gravity and radial settings are both read whatever the mode.
  k.num("gravityx", d.gravity.x);
  k.num("gravityy", d.gravity.y);
  k.num("speed", d.speed);
  k.num("speedVariance", d.speedVar);
  k.num("radialAcceleration", d.radialAccel);
  k.num("radialAccelVariance", d.radialAccelVar);
  k.num("tangentialAcceleration", d.tangentialAccel);
  k.num("tangentialAccelVariance", d.tangentialAccelVar);

  k.num("maxRadius", d.maxRadius);
  k.num("maxRadiusVariance", d.maxRadiusVar);
  k.num("minRadius", d.minRadius);
  k.num("minRadiusVariance", d.minRadiusVar);
  k.num("rotatePerSecond", d.rotatePerSecond);
  k.num("rotatePerSecondVariance", d.rotatePerSecondVar);

  k.num("blendFuncSource", d.blendSrc);
  k.num("blendFuncDestination", d.blendDst);

  if (auto* file = k.str("textureFileName")) d.textureFile = *file;
  if (auto* data = k.str("textureImageData"); data && !data->empty()) {
    d.textureData = embeddedPicture(*data);
  }
  def = std::move(d);
  return true;
}

}  // namespace eng
