#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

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

// The definition's embedded picture as a texture; null (and one warning when no file name can
// stand in for it) if it does not decode.
std::shared_ptr<Texture> embeddedTexture(const EmitterDef& def, const std::string& plist) {
  auto image = decodeImage(def.textureData);
  if (image) return TextureCache::fromImage(plist + ":embedded", std::move(*image));
  if (def.textureFile.empty()) {
    warnOnce(plist + ":embedded", "unreadable embedded picture in particle file \"" + plist + "\"");
  }
  return nullptr;
}

// A particle file as read: its settings, with the embedded picture taken out as a texture.
struct ParticleFile {
  EmitterDef def;
  std::shared_ptr<Texture> embedded;
};

std::shared_ptr<const ParticleFile> readParticleFile(const std::string& plist) {
  auto file = std::make_shared<ParticleFile>();
  if (auto bytes = AssetPack::instance().read(plist)) {
    std::string error;
    std::vector<std::string> changes;
    if (!parseEmitter(*bytes, file->def, &error, &changes)) {
      warnOnce(plist, "malformed particle file \"" + plist + "\" (" + error +
                          "): using the default emitter");
    } else if (!changes.empty()) {
      std::string list;
      for (const std::string& c : changes) list += (list.empty() ? "" : "; ") + c;
      warnOnce(plist + ":settings", "particle file \"" + plist + "\": " + list);
    }
  } else if (AssetPack::isSafeName(plist)) {  // a refused name was reported by the pack
    warnOnce(plist, "missing particle file \"" + plist + "\": using the default emitter");
  }
  if (!file->def.textureData.empty()) {
    file->embedded = embeddedTexture(file->def, plist);
    file->def.textureData = std::string();
  }
  return file;
}

// Particle files are read once per set of scene groups: the bursts of a level share what its
// first one read, and scenes of other groups (or another set of asset roots) read them again.
std::shared_ptr<const ParticleFile> particleFile(const std::string& plist) {
  static std::vector<std::string> group;
  static std::vector<std::string> roots;
  static std::unordered_map<std::string, std::shared_ptr<const ParticleFile>> files;
  std::vector<std::string> now = TextureCache::instance().groups().names();
  const std::vector<std::string>& nowRoots = AssetPack::instance().roots();
  if (now != group || nowRoots != roots) {
    files.clear();
    group = std::move(now);
    roots = nowRoots;
  }
  std::shared_ptr<const ParticleFile>& file = files[plist];
  if (!file) file = readParticleFile(plist);
  return file;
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
  ps->autorelease();
  ps->plist_ = plist;
  std::shared_ptr<const ParticleFile> file = particleFile(plist);
  ps->def_ = file->def;
  ps->init(file->embedded);
  return ps;
}

ParticleSystem* ParticleSystem::createWithDef(const EmitterDef& def) {
  auto* ps = new ParticleSystem();
  ps->autorelease();
  ps->def_ = def;
  ps->init();
  return ps;
}

void ParticleSystem::init(std::shared_ptr<Texture> embedded) {
  def_.maxParticles = std::clamp(def_.maxParticles, 0, kMaxEmitterParticles);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize({});
  setupTexture(std::move(embedded));
  scheduleUpdate();
}

void ParticleSystem::setupTexture(std::shared_ptr<Texture> embedded) {
  // The embedded picture first: designer files often also carry a file name that only
  // existed on the author's machine.
  if (!embedded && !def_.textureData.empty()) embedded = embeddedTexture(def_, plist_);
  if (embedded) {
    texture_ = std::move(embedded);
    return;
  }
  if (!def_.textureFile.empty()) {
    texture_ = TextureCache::instance().get(def_.textureFile);
    return;
  }
  texture_ = softDot();
}

Scene* ParticleSystem::recount() {
  Scene* scene = isRunning() ? getScene() : nullptr;
  if (scene != countedIn_) {
    leaveCount();
    countedIn_ = scene;
  }
  if (countedIn_) {
    countedIn_->addParticleCost(cost_ - counted_);
    counted_ = cost_;
  }
  return countedIn_;
}

void ParticleSystem::leaveCount() {
  if (countedIn_) countedIn_->addParticleCost(-counted_);
  countedIn_ = nullptr;
  counted_ = 0;
}

void ParticleSystem::onExit() {
  leaveCount();
  Node::onExit();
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
  p.timeToLive = std::max(0.0f, d.lifespan + d.lifespanVar * random11());

  Size cs = getContentSize();
  Vec2 anchor = getAnchorPoint();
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
  float side = std::max(startSize, endSize) / kBudgetSide;
  p.cost = side <= 1 ? 1
                     : static_cast<int>(std::ceil(
                           std::min(side * side, static_cast<float>(kSceneParticleBudget))));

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
    p.start = p.pos;
    p.radius = d.maxRadius + d.maxRadiusVar * random11();
    float endRadius = d.minRadius + d.minRadiusVar * random11();
    p.deltaRadius = perSecond(p.radius, endRadius);
    p.angle = angle;
    p.degreesPerSecond = d.rotatePerSecond + d.rotatePerSecondVar * random11();
    p.pos = p.start + Vec2(-std::cos(angle * kDegToRad), -std::sin(angle * kDegToRad)) * p.radius;
  }
  particles_.push_back(p);
  cost_ += p.cost;
}

void ParticleSystem::update(float dt) {
  if (dt <= 0) return;
  if (active_) {
    // Only the part of this frame before the end of the emission time emits.
    float emitTime = dt;
    if (def_.duration >= 0) emitTime = std::clamp(def_.duration - elapsed_, 0.0f, dt);
    float rate = def_.lifespan > 0 ? def_.maxParticles / def_.lifespan : 0.0f;
    std::size_t cap = static_cast<std::size_t>(def_.maxParticles);
    // What is left of the budget: the scene's, or outside a running scene this system's own.
    Scene* scene = recount();
    int room = kSceneParticleBudget - (scene ? scene->particleCost() : cost_);
    auto full = [&] { return particles_.size() >= cap || room <= 0; };
    if (rate > 0 && emitTime > 0) {
      float interval = 1 / rate;
      if (!full()) emitCounter_ += emitTime;
      while (!full() && emitCounter_ >= interval) {
        emitOne();
        const int cost = particles_.back().cost;
        if (cost > room) {  // it does not fit: what is left of the budget stays unspent
          particles_.pop_back();
          cost_ -= cost;
          room = 0;
          break;
        }
        room -= cost;
        emitCounter_ -= interval;
      }
      // A full system does not save up emissions for later.
      if (full()) emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    if (def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();
  }

  const EmitterDef& d = def_;
  for (Particle& p : particles_) {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) continue;
    if (d.mode == EmitterDef::Mode::Gravity) {
      Vec2 offset = p.pos - p.start;
      float len = offset.length();
      Vec2 radial = len > 0 ? offset * (1 / len) : Vec2{};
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
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.timeToLive <= 0; }),
                   particles_.end());
  cost_ = 0;
  for (const Particle& p : particles_) cost_ += p.cost;
  recount();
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
