/*
 * Turns an emitter definition into a node that spawns, ages and draws short-lived sprites. Both
 * factories fill def_ and then run init, which needs the definition in place because it limits the
 * particle count and picks the texture from it. After that, update emits new particles, advances
 * the live ones and removes the dead, while draw reads the same particles_ list without changing
 * it. Positions are kept in the parent's space, so particles already emitted stay behind when the
 * emitter moves.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Largest particle count of one emitter (a full-screen sparkle needs a few hundred).
constexpr int kParticleCap = 10000;

// Reports each problem file once for the life of the process.
void warnOnce(const std::string& plist, const std::string& message) {
  // The key need not be a bare file name: setupTexture passes one ending in ":embedded", so a bad
  // picture is still reported after another warning about the same plist.
  static std::set<std::string> warned;
  if (warned.insert(plist).second) logWarning(message);
}

// The texture of emitters that name none: a white dot fading out from its centre.
std::shared_ptr<Texture> softDot() {
  static std::shared_ptr<Texture> dot = [] {
    constexpr int kSide = 32;
    Image image;
    image.width = kSide;
    image.height = kSide;
    image.rgba.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Samples at pixel centres scaled to -1..1, which keeps the dot symmetric: x = 0 gives
        // -0.96875 and x = 31 gives 0.96875.
        float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Corners lie further than 1 from the centre, so the clamp makes them fully transparent
        // instead of negative.
        float a = std::clamp(1 - d, 0.0f, 1.0f);
        std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(std::lround(a * a * 255));
      }
    }
    return TextureCache::fromImage("particle:soft-dot", std::move(image));
  }();
  return dot;
}

// Embedded pictures are decoded once and shared while some emitter shows them.
std::shared_ptr<Texture> embeddedTexture(const std::string& bytes, const std::string& plist) {
  // The key is the encoded picture itself, so two plists that embed the same bytes share one
  // texture, named after whichever loaded first. The weak pointers let it go with its last user. A
  // failed decode leaves an empty entry and is tried again next time.
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  if (auto live = cache[bytes].lock()) return live;
  auto image = decodeImage(bytes);
  if (!image) return nullptr;
  auto texture = TextureCache::fromImage(plist + ":embedded", std::move(*image));
  cache[bytes] = texture;
  return texture;
}

// Float steps can leave a colour slightly outside 0..1, and converting such a value to a byte
// could wrap, hence the clamp first. 0.5 becomes 128.
std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Both factors must match for the first two cases; every other pair falls back to Alpha.
Blend blendOf(const EmitterDef& def) {
  if (def.blendSrc == 770 && def.blendDst == 1) return Blend::Additive;
  if (def.blendSrc == 1 && def.blendDst == 771) return Blend::Premultiplied;
  return Blend::Alpha;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) {
  auto* ps = new ParticleSystem();
  // The caller gets no reference of its own: the node must be retained, for example by a parent,
  // before the pool drains at the end of the tick.
  ps->autorelease();
  ps->plist_ = plist;
  EmitterDef def;
  if (auto bytes = AssetPack::instance().read(plist)) {
    std::string error;
    if (!parseEmitter(*bytes, def, &error)) {
      warnOnce(plist, "malformed particle file \"" + plist + "\" (" + error +
                          "): using the default emitter");
    }
  } else if (AssetPack::isSafeName(plist)) {  // a refused name was reported by the pack
    warnOnce(plist, "missing particle file \"" + plist + "\": using the default emitter");
  }
  ps->def_ = def;
  ps->init();
  return ps;
}

ParticleSystem* ParticleSystem::createWithDef(const EmitterDef& def) {
  auto* ps = new ParticleSystem();
  ps->autorelease();
  ps->def_ = def;
  ps->init();
  return ps;
}

void ParticleSystem::init() {
  // A negative count becomes 0, which gives a zero rate in update and keeps the cast to size_t
  // there from turning it into a huge cap.
  def_.maxParticles = std::clamp(def_.maxParticles, 0, kParticleCap);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize({});
  setupTexture();
  scheduleUpdate();
}

void ParticleSystem::setupTexture() {
  // The embedded picture first: designer files often also carry a file name that only
  // existed on the author's machine.
  if (!def_.textureData.empty()) {
    texture_ = embeddedTexture(def_.textureData, plist_);
    if (texture_) return;
    // With a file name to fall back on, an unreadable embedded picture passes without a warning.
    // Without one it is reported and the soft dot is used.
    if (def_.textureFile.empty()) {
      warnOnce(plist_ + ":embedded",
               "unreadable embedded picture in particle file \"" + plist_ + "\"");
    }
  }
  if (!def_.textureFile.empty()) {
    texture_ = TextureCache::instance().get(def_.textureFile);
    return;
  }
  texture_ = softDot();
}

// Maps the generator's full range linearly: 0 gives -1 and 4294967295 gives 1. Each call consumes
// one number, so adding or removing a call in emitOne changes all later particles of that emitter.
float ParticleSystem::random11() {
  // mt19937's output is fixed by the standard; the distributions of the library are not.
  return static_cast<float>(static_cast<double>(rng_()) / 4294967295.0 * 2.0 - 1.0);
}

// Live particles and the state of rng_ are kept, so a restart overlaps the old particles and does
// not repeat the earlier random sequence.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::emitOne() {
  const EmitterDef& d = def_;
  Particle p;
  // A variance larger than the lifespan can give 0 here. Such a particle is removed by the same
  // update that emitted it.
  p.timeToLive = std::max(0.0f, d.lifespan + d.lifespanVar * random11());

  Size cs = getContentSize();
  Vec2 anchor = getAnchorPoint();
  // The anchor point carried through the node's transform is the emitter's position in the
  // parent's space.
  Vec2 origin = nodeToParentTransform().apply({anchor.x * cs.width, anchor.y * cs.height});
  p.start = origin;
  p.pos = origin + Vec2(d.sourcePosVar.x * random11(), d.sourcePosVar.y * random11());

  auto colorAt = [this](const Color4F& base, const Color4F& var) {
    return Color4F{std::clamp(base.r + var.r * random11(), 0.0f, 1.0f),
                   std::clamp(base.g + var.g * random11(), 0.0f, 1.0f),
                   std::clamp(base.b + var.b * random11(), 0.0f, 1.0f),
                   std::clamp(base.a + var.a * random11(), 0.0f, 1.0f)};
  };
  Color4F startColor = colorAt(d.startColor, d.startColorVar);
  Color4F endColor = colorAt(d.endColor, d.endColorVar);
  float life = p.timeToLive;
  // Rate of change that reaches the end value just as the life runs out: size 32 to 0 over 2
  // seconds gives -16 per second. A zero life gives 0 instead of a division by zero.
  auto perSecond = [life](float from, float to) { return life > 0 ? (to - from) / life : 0.0f; };
  p.color = startColor;
  p.deltaColor = {perSecond(startColor.r, endColor.r), perSecond(startColor.g, endColor.g),
                  perSecond(startColor.b, endColor.b), perSecond(startColor.a, endColor.a)};

  float startSize = std::max(0.0f, d.startSize + d.startSizeVar * random11());
  // An end size of -1 keeps the start size.
  float endSize =
      d.endSize == -1 ? startSize : std::max(0.0f, d.endSize + d.endSizeVar * random11());
  p.size = startSize;
  p.deltaSize = perSecond(startSize, endSize);

  float startSpin = d.startSpin + d.startSpinVar * random11();
  float endSpin = d.endSpin + d.endSpinVar * random11();
  p.rotation = startSpin;
  p.deltaRotation = perSecond(startSpin, endSpin);

  // Designer angles turn counter-clockwise; node rotation turns clockwise.
  float angle = d.angle + d.angleVar * random11() - getRotation();
  if (d.mode == EmitterDef::Mode::Gravity) {
    float speed = d.speed + d.speedVar * random11();
    p.dir = Vec2(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)) * speed;
    p.radialAccel = d.radialAccel + d.radialAccelVar * random11();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * random11();
  } else {
    // In radial mode the scattered position becomes the centre of the circle, whereas gravity mode
    // keeps the unscattered origin as the centre for its radial pull.
    p.start = p.pos;
    p.radius = d.maxRadius + d.maxRadiusVar * random11();
    float endRadius = d.minRadius + d.minRadiusVar * random11();
    p.deltaRadius = perSecond(p.radius, endRadius);
    p.angle = angle;
    p.degreesPerSecond = d.rotatePerSecond + d.rotatePerSecondVar * random11();
    // The direction is negated, as in update: angle 0 with radius 10 places the particle 10 to the
    // left of its centre.
    p.pos = p.start + Vec2(-std::cos(angle * kDegToRad), -std::sin(angle * kDegToRad)) * p.radius;
  }
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt <= 0) return;
  if (active_) {
    // Only the part of this frame before the end of the emission time emits.
    float emitTime = dt;
    // With a duration of 1, 0.95 elapsed and a dt of 0.1, just 0.05 seconds emit. A negative
    // duration skips this limit.
    if (def_.duration >= 0) emitTime = std::clamp(def_.duration - elapsed_, 0.0f, dt);
    // At this rate a full set of particles is emitted over one average lifespan. 100 particles
    // living 2 seconds give 50 per second, an interval of 0.02; a dt of 0.05 then emits two and
    // carries 0.01 over to the next frame.
    float rate = def_.lifespan > 0 ? def_.maxParticles / def_.lifespan : 0.0f;
    std::size_t cap = static_cast<std::size_t>(def_.maxParticles);
    if (rate > 0 && emitTime > 0) {
      float interval = 1 / rate;
      if (particles_.size() < cap) emitCounter_ += emitTime;
      while (particles_.size() < cap && emitCounter_ >= interval) {
        emitOne();
        emitCounter_ -= interval;
      }
      // A full system does not save up emissions for later.
      if (particles_.size() >= cap) emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    if (def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();
  }

  const EmitterDef& d = def_;
  // Particles emitted above are advanced by the whole dt as well.
  for (Particle& p : particles_) {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) continue;
    if (d.mode == EmitterDef::Mode::Gravity) {
      Vec2 offset = p.pos - p.start;
      float len = offset.length();
      // A particle still exactly at its start has no outward direction, so both radial and
      // tangential acceleration are zero until it moves.
      Vec2 radial = len > 0 ? offset * (1 / len) : Vec2{};
      // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
      Vec2 tangential{-radial.y, radial.x};
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + d.gravity;
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos =
          p.start + Vec2(-std::cos(p.angle * kDegToRad), -std::sin(p.angle * kDegToRad)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
  }
  // Dead particles were skipped in the loop and are removed together here. The survivors keep
  // their order, so older ones are still drawn first.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.timeToLive <= 0; }),
                   particles_.end());
}

void ParticleSystem::draw(DrawList& list, const Affine& toWorld, float opacity) {
  if (particles_.empty()) return;
  // Particles live in the parent's space, so they draw through the parent's transform.
  Affine parent = toWorld * nodeToParentTransform().inverse();
  Blend blend = blendOf(def_);
  float fade = std::clamp(opacity, 0.0f, 255.0f) / 255.0f;
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    float h = p.size / 2;
    // Spin is clockwise in degrees, like node rotation.
    float c = std::cos(p.rotation * kDegToRad), s = std::sin(p.rotation * kDegToRad);
    // Turns a corner clockwise about the particle's centre: at 90 degrees (h, 0) goes to (0, -h).
    auto corner = [&](float x, float y) {
      return parent.apply({p.pos.x + x * c + y * s, p.pos.y - x * s + y * c});
    };
    if (texture_ && texture_->page()) {
      // A picture on an atlas page: addRect finds its part of the page.
      const Affine spin{c, -s, s, c, p.pos.x, p.pos.y};
      list.addRect(texture_, {-h, -h, 2 * h, 2 * h}, {0, 0, 1, 1}, parent * spin,
                   channel(p.color.r), channel(p.color.g), channel(p.color.b),
                   channel(p.color.a * fade), false, blend);
      continue;
    }
    Quad q;
    Vec2 bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
    // Texture v runs downwards, so the bottom corners take v = 1 and the top corners v = 0.
    q.v[0] = {bl.x, bl.y, 0, 1};
    q.v[1] = {br.x, br.y, 1, 1};
    q.v[2] = {tl.x, tl.y, 0, 0};
    q.v[3] = {tr.x, tr.y, 1, 0};
    q.r = channel(p.color.r);
    q.g = channel(p.color.g);
    q.b = channel(p.color.b);
    q.a = channel(p.color.a * fade);
    q.texture = texture_;
    q.blend = blend;
    list.add(std::move(q));
  }
}

}  // namespace eng
