#include "engine/assets/emitter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/assets/image.h"
#include "engine/assets/plist.h"
#include "engine/core/number.h"

namespace eng {

namespace {

// The values a setting may take; a value outside is clamped into it.
struct Range {
  double lo, hi;
};
constexpr Range kCount{0, kMaxEmitterParticles};
// Emitter type and GL blend enums.
constexpr Range kCode{0, 0xFFFF};
constexpr Range kDuration{-1, 1e6};  // seconds; -1 emits for ever
constexpr Range kLifespan{0, 1e4};
constexpr Range kLifespanVar{-1e4, 1e4};
constexpr Range kSize{-kMaxParticleSize, kMaxParticleSize};
// Angles, spins, speeds, accelerations, offsets, radii and colours: bounded so that what a
// particle computes from them over its life stays finite in float.
constexpr Range kAny{-1e6, 1e6};
// No file has a longer name (PATH_MAX).
constexpr std::size_t kMaxNameBytes = 4096;

std::string text(double v) {
  return formatGeneral(v, 17);
}

class Keys {
 public:
  Keys(const PlistDict& d, std::vector<std::string>* changes) : d_(d), changes_(changes) {}

  template <typename T>
  void num(const char* key, T& out, Range range) const {
    auto it = d_.find(key);
    if (it == d_.end()) return;
    std::optional<double> n = it->second.number();
    if (!n) return;
    if (std::isnan(*n)) {
      change(std::string(key) + " " + text(*n) + " refused");
      return;
    }
    double v = std::clamp(*n, range.lo, range.hi);
    if (v != *n) change(std::string(key) + " " + text(*n) + " clamped to " + text(v));
    out = static_cast<T>(v);
  }
  void color(const char* prefix, Color4F& out) const {
    std::string p = prefix;
    num((p + "Red").c_str(), out.r, kAny);
    num((p + "Green").c_str(), out.g, kAny);
    num((p + "Blue").c_str(), out.b, kAny);
    num((p + "Alpha").c_str(), out.a, kAny);
  }
  const std::string* str(const char* key, std::size_t most) const {
    auto it = d_.find(key);
    const std::string* s = it == d_.end() ? nullptr : it->second.string();
    if (s && s->size() > most) {
      change(std::string(key) + " of " + std::to_string(s->size()) + " bytes refused");
      return nullptr;
    }
    return s;
  }
  void change(std::string what) const {
    if (changes_) changes_->push_back(std::move(what));
  }

 private:
  const PlistDict& d_;
  std::vector<std::string>* changes_;
};

// The embedded picture: base64 text of a gzip'd (or zlib'd, or plain) picture file. A <data>
// element arrives already decoded, so bytes that are not base64 are taken as they are. Nothing
// (an unreadable picture) if it is corrupt or larger than kMaxEmbeddedPicture.
std::string embeddedPicture(const std::string& field) {
  std::string bytes;
  if (auto decoded = base64Decode(field)) {
    bytes = std::move(*decoded);
  } else {
    bytes = field;
  }
  bool gzip = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
              static_cast<unsigned char>(bytes[1]) == 0x8b;
  bool zlib =
      bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x78 &&
      ((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1])) % 31 ==
          0;
  if (gzip || zlib) {
    auto inflated = gunzip(bytes, kMaxEmbeddedPicture);
    return inflated ? std::move(*inflated) : std::string();
  }
  return bytes.size() <= kMaxEmbeddedPicture ? bytes : std::string();
}

}  // namespace

bool parseEmitter(const std::string& xml, EmitterDef& def, std::string* error,
                  std::vector<std::string>* changes) {
  std::string err;
  auto doc = parsePlist(xml, &err);
  if (!doc || !doc->dict()) {
    if (error) *error = doc ? "the document is not a dictionary" : err;
    def = EmitterDef{};
    return false;
  }
  EmitterDef d;
  Keys k(*doc->dict(), changes);

  int type = static_cast<int>(d.mode);
  k.num("emitterType", type, kCode);
  d.mode = type == 1 ? EmitterDef::Mode::Radial : EmitterDef::Mode::Gravity;
  k.num("maxParticles", d.maxParticles, kCount);
  k.num("duration", d.duration, kDuration);
  k.num("angle", d.angle, kAny);
  k.num("angleVariance", d.angleVar, kAny);
  k.num("particleLifespan", d.lifespan, kLifespan);
  k.num("particleLifespanVariance", d.lifespanVar, kLifespanVar);
  k.num("startParticleSize", d.startSize, kSize);
  k.num("startParticleSizeVariance", d.startSizeVar, kSize);
  k.num("finishParticleSize", d.endSize, kSize);
  k.num("finishParticleSizeVariance", d.endSizeVar, kSize);
  k.num("rotationStart", d.startSpin, kAny);
  k.num("rotationStartVariance", d.startSpinVar, kAny);
  k.num("rotationEnd", d.endSpin, kAny);
  k.num("rotationEndVariance", d.endSpinVar, kAny);
  k.color("startColor", d.startColor);
  k.color("startColorVariance", d.startColorVar);
  k.color("finishColor", d.endColor);
  k.color("finishColorVariance", d.endColorVar);
  k.num("sourcePositionVariancex", d.sourcePosVar.x, kAny);
  k.num("sourcePositionVariancey", d.sourcePosVar.y, kAny);

  k.num("gravityx", d.gravity.x, kAny);
  k.num("gravityy", d.gravity.y, kAny);
  k.num("speed", d.speed, kAny);
  k.num("speedVariance", d.speedVar, kAny);
  k.num("radialAcceleration", d.radialAccel, kAny);
  k.num("radialAccelVariance", d.radialAccelVar, kAny);
  k.num("tangentialAcceleration", d.tangentialAccel, kAny);
  k.num("tangentialAccelVariance", d.tangentialAccelVar, kAny);

  k.num("maxRadius", d.maxRadius, kAny);
  k.num("maxRadiusVariance", d.maxRadiusVar, kAny);
  k.num("minRadius", d.minRadius, kAny);
  k.num("minRadiusVariance", d.minRadiusVar, kAny);
  k.num("rotatePerSecond", d.rotatePerSecond, kAny);
  k.num("rotatePerSecondVariance", d.rotatePerSecondVar, kAny);

  k.num("blendFuncSource", d.blendSrc, kCode);
  k.num("blendFuncDestination", d.blendDst, kCode);

  if (auto* file = k.str("textureFileName", kMaxNameBytes)) d.textureFile = *file;
  // Base64 text is 4/3 of its bytes, and designer files wrap it: twice the picture is plenty.
  if (auto* data = k.str("textureImageData", 2 * kMaxEmbeddedPicture); data && !data->empty()) {
    d.textureData = embeddedPicture(*data);
    if (d.textureData.empty()) k.change("textureImageData refused: corrupt, or too large inflated");
  }
  def = std::move(d);
  return true;
}

}  // namespace eng
