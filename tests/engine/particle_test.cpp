// ParticleSystem: loading, emission timing, motion in the parent's space, drawing, and
// pausing with the scene manager.
#include <gtest/gtest.h>

#include <cmath>

#include "asset_test_support.h"
#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene_manager.h"

using namespace testsupport;

namespace {

// One step at 60 frames a second; 30 steps make half a second.
constexpr float kFrame = 1.0f / 60;

// A still, predictable emitter: no variances, no gravity, a steady 100 particles a second.
eng::EmitterDef steady() {
  // The rate is maxParticles over lifespan, 100 / 1 here, so a test that changes either one
  // changes the rate as well: 10 over 1 s is one every 0.1 s, 10 over 10 s is one a second.
  eng::EmitterDef d;
  d.maxParticles = 100;
  d.lifespan = 1;
  d.lifespanVar = 0;
  d.angleVar = 0;
  d.speedVar = 0;
  d.sourcePosVar = {0, 0};
  d.gravity = {0, 0};
  d.startSizeVar = 0;
  d.endSizeVar = 0;
  return d;
}

// Corners 0 and 3 are opposite each other, so their midpoint is the centre of a turned quad too.
eng::Vec2 centre(const eng::Quad& q) {
  return {(q.v[0].x + q.v[3].x) / 2, (q.v[0].y + q.v[3].y) / 2};
}

// Emitters made through fromDef() or fromFile() are kept by hold() until TearDown(). Tests that
// put an emitter in a scene create it directly and leave it to the scene.
class ParticleTest : public ::testing::Test {
 protected:
  // The test's own references go first, then the pool is drained, and the texture cache is emptied
  // last so that the next test starts without this one's pictures.
  void TearDown() override {
    for (eng::ParticleSystem* p : held_) p->release();
    eng::drainAutoreleasePool();
    eng::TextureCache::instance().clear();
  }
  // Each retain() here is matched by the release() in TearDown(), so a test must not release a
  // held emitter itself.
  eng::ParticleSystem* hold(eng::ParticleSystem* p) {
    p->retain();
    held_.push_back(p);
    return p;
  }
  eng::ParticleSystem* fromDef(const eng::EmitterDef& d) {
    return hold(eng::ParticleSystem::createWithDef(d));
  }
  eng::ParticleSystem* fromFile(const std::string& name) {
    return hold(eng::ParticleSystem::create(name));
  }
  // Draws at full opacity with the emitter's own transform placed inside its parent's. The quads
  // are returned by value because the draw list ends with the call.
  static std::vector<eng::Quad> drawn(eng::ParticleSystem* p,
                                      const eng::Affine& parentToWorld = {}) {
    eng::DrawList list;
    p->draw(list, parentToWorld * p->nodeToParentTransform(), 255);
    return list.quads();
  }
  // dir must stay declared before root: members are initialised in this order, and root takes its
  // path from dir.
  TempDir dir;
  PackRoot root{dir.path()};
  std::vector<eng::ParticleSystem*> held_;
};

TEST_F(ParticleTest, MissingOrMalformedFileGivesDefaultEmitterAndOneWarning) {
  const std::string missing = "missing-" + dir.tag() + ".plist";
  const std::string malformed = "malformed-" + dir.tag() + ".plist";
  // The dict is left open on purpose. The 3 is readable, yet the emitter must get the default
  // count and not a half-read file's.
  writeFile(dir / malformed, "<plist><dict><key>maxParticles</key><integer>3</integer></plist>");
  for (const std::string& name : {missing, malformed}) {
    WarningLog log;
    eng::ParticleSystem* p = fromFile(name);
    // A second emitter from the same bad file must add no second warning.
    fromFile(name);
    const eng::EmitterDef defaults;
    EXPECT_EQ(p->def().maxParticles, defaults.maxParticles) << name;
    EXPECT_EQ(p->def().lifespan, defaults.lifespan) << name;
    EXPECT_EQ(p->def().gravity, defaults.gravity) << name;
    EXPECT_EQ(log.count(), 1) << name;
    EXPECT_EQ(log.countMentioning(name), 1) << name;
    EXPECT_EQ(p->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(p->getContentSize(), eng::Size(0, 0));
    // The name asked for is kept even though nothing could be loaded from it.
    EXPECT_EQ(p->pictureName(), name);
  }
}

TEST_F(ParticleTest, TextureFromFileEmbeddedOrMadeInCode) {
  writeFile(dir / "star.png", pngBytes(gradient(7, 7)));
  // The picture data is a PNG, gzipped and then written as base64. Its 9 x 4 size differs from
  // star.png's 7 x 7, so the size drawn tells which source was used.
  std::string embedded = base64Encode(gzipBytes(pngBytes(gradient(9, 4))));
  writeFile(dir / "file.plist", plistDoc("<key>textureFileName</key><string>star.png</string>"));
  writeFile(dir / "embedded.plist",
            plistDoc("<key>textureFileName</key><string>/Users/someone/star.png</string>"
                     "<key>textureImageData</key><string>" +
                     embedded + "</string>"));
  writeFile(dir / "none.plist", plistDoc("<key>maxParticles</key><integer>5</integer>"));

  WarningLog log;
  struct Case {
    std::string plist;
    int width, height;
  };
  for (const Case& c : {Case{"file.plist", 7, 7}, Case{"embedded.plist", 9, 4}}) {
    eng::ParticleSystem* p = fromFile(c.plist);
    p->update(0.05f);
    auto quads = drawn(p);
    ASSERT_FALSE(quads.empty()) << c.plist;
    ASSERT_TRUE(quads[0].texture) << c.plist;
    EXPECT_FALSE(quads[0].texture->isPlaceholder()) << c.plist;
    EXPECT_EQ(quads[0].texture->width(), c.width) << c.plist;
    EXPECT_EQ(quads[0].texture->height(), c.height) << c.plist;
  }
  eng::ParticleSystem* none = fromFile("none.plist");
  EXPECT_EQ(none->def().maxParticles, 5);
  none->update(0.5f);
  auto quads = drawn(none);
  ASSERT_FALSE(quads.empty());
  ASSERT_TRUE(quads[0].texture);
  EXPECT_FALSE(quads[0].texture->isPlaceholder());
  // The soft dot: opaque in the middle, clear in the corner.
  const eng::Image& dot = quads[0].texture->image();
  // Offset of the middle pixel: rows above times width, plus column, times four bytes. The alpha
  // is the fourth byte, hence mid + 3, and index 3 for the corner.
  std::size_t mid = (static_cast<std::size_t>(dot.height / 2) * dot.width + dot.width / 2) * 4;
  EXPECT_GT(dot.rgba[mid + 3], 200);
  EXPECT_EQ(dot.rgba[3], 0);
  // The embedded picture wins over a file name from the author's machine: nothing to report.
  EXPECT_EQ(log.count(), 0);
}

TEST_F(ParticleTest, BurstEmitsForItsDurationAndThenDiesOut) {
  eng::ParticleSystem* burst = fromDef(steady());
  eng::ParticleSystem* endless = fromDef(steady());
  burst->setDuration(0.5f);
  // Without setDuration() the duration is -1, and the emitter goes on without end.
  EXPECT_EQ(endless->getDuration(), -1);
  int peak = 0, atEnd = 0;
  // Emission ends at 0.5 s and the last particle lives 1 s more, so all are gone by about frame
  // 90; the six further frames leave room for rounding.
  for (int frame = 1; frame <= 96; ++frame) {  // 1.6 s
    burst->update(kFrame);
    endless->update(kFrame);
    int n = burst->particleCount();
    if (frame <= 30) {
      // Frame 30 is left out: thirty float steps of 1/60 may add up to just under or just over 0.5
      // s.
      if (frame < 30) {
        EXPECT_TRUE(burst->isActive()) << frame;
      }
      EXPECT_GE(n, peak) << frame;  // nothing dies before 1 s
    }
    if (frame == 31) atEnd = n;
    if (frame > 30) {
      EXPECT_LE(n, atEnd) << frame;  // no emission after 0.5 s
    }
    peak = std::max(peak, n);
  }
  // 0.5 s at 100 a second.
  EXPECT_GE(atEnd, 48);
  EXPECT_LE(atEnd, 51);
  EXPECT_EQ(peak, atEnd);
  EXPECT_FALSE(burst->isActive());
  EXPECT_EQ(burst->particleCount(), 0);
  EXPECT_TRUE(endless->isActive());
  // With 100 a second living 1 s each, the count settles near 100. It may dip slightly between a
  // death and the next emission, and maxParticles caps it.
  EXPECT_GE(endless->particleCount(), 98);
  EXPECT_LE(endless->particleCount(), 100);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndResetStartsAgain) {
  eng::ParticleSystem* p = fromDef(steady());
  for (int i = 0; i < 30; ++i) p->update(kFrame);
  int before = p->particleCount();
  ASSERT_GT(before, 20);
  p->stopSystem();
  EXPECT_FALSE(p->isActive());
  // The oldest particle is about 0.5 s old here, so none can die in this frame and an unchanged
  // count proves that emission stopped.
  p->update(kFrame);
  EXPECT_EQ(p->particleCount(), before);  // none emitted, none dead yet
  // With the frame above this makes 61 frames, just over the 1 s that the youngest particle can
  // live.
  for (int i = 0; i < 60; ++i) p->update(kFrame);
  EXPECT_EQ(p->particleCount(), 0);

  // 0.25 s at 100 a second gives 25 particles, one either way for rounding. The 20 frames last
  // 0.33 s, past the end of emission but too short for any to die.
  p->setDuration(0.25f);
  p->resetSystem();
  EXPECT_TRUE(p->isActive());
  for (int i = 0; i < 20; ++i) p->update(kFrame);
  EXPECT_GE(p->particleCount(), 24);
  EXPECT_LE(p->particleCount(), 26);
  EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleTest, EmittedParticlesStayInTheParentsSpace) {
  eng::EmitterDef d = steady();
  d.maxParticles = 10;  // one every 0.1 s
  d.speed = 100;
  d.angle = 90;  // up
  eng::ParticleSystem* p = fromDef(d);
  p->setPosition(100, 100);
  p->setRotation(90);  // a quarter turn clockwise: up becomes right
  // One particle is due every 0.1 s, so 0.15 s makes exactly one. It moves for the whole step in
  // which it was emitted: 100 * 0.15 = 15 points, from x 100 to 115.
  p->update(0.15f);
  ASSERT_EQ(p->particleCount(), 1);
  auto quads = drawn(p);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(centre(quads[0]).x, 115, 0.01);
  EXPECT_NEAR(centre(quads[0]).y, 100, 0.01);

  // The emitter moves away; the particle goes on from where it was.
  p->setPosition(300, 300);
  // The total is now 0.18 s, short of the second particle at 0.2 s. The first goes 3 points
  // further, to 118, and the parent's shift of 1000 makes it 1118; the emitter's new position has
  // no part in it.
  p->update(0.03f);
  quads = drawn(p, eng::Affine{1, 0, 0, 1, 1000, 0});
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(centre(quads[0]).x, 1118, 0.01);
  EXPECT_NEAR(centre(quads[0]).y, 100, 0.01);
}

TEST_F(ParticleTest, GravityAndRadialModesMoveAsDefined) {
  eng::EmitterDef fall = steady();
  fall.maxParticles = 10;
  fall.lifespan = 10;  // one a second
  fall.speed = 0;
  fall.gravity = {0, -100};
  eng::ParticleSystem* g = fromDef(fall);
  g->update(1);
  // No further emission, so at(0) below stays the same particle through all steps.
  g->stopSystem();
  ASSERT_EQ(g->particleCount(), 1);
  // Falling faster every step, straight down.
  float y = centre(drawn(g).at(0)).y, drop = 0;
  EXPECT_LT(y, 0);
  for (int i = 0; i < 4; ++i) {
    g->update(0.25f);
    eng::Vec2 c = centre(drawn(g).at(0));
    EXPECT_NEAR(c.x, 0, 0.01);
    // Each 0.25 s step adds 25 to the speed and so about 6 points to the drop, well above the
    // margin of 1.
    EXPECT_GT(y - c.y, drop + 1);
    drop = y - c.y;
    y = c.y;
  }
  EXPECT_LT(y, -200);  // at least half a t squared after 2 s
  // The exact fall after 2 s is 100 * 2 * 2 / 2 = 200 points. Moving in steps overshoots it, and
  // this bounds by how much.
  EXPECT_GT(y, -300);

  eng::EmitterDef orbit = steady();
  orbit.mode = eng::EmitterDef::Mode::Radial;
  orbit.maxParticles = 10;
  // The radius shrinks from 50 to 0 over the 1 s life, so 0.1 s takes off 5, while 90 degrees a
  // second turns it by 9.
  orbit.maxRadius = 50;
  orbit.minRadius = 0;
  orbit.rotatePerSecond = 90;
  orbit.angle = 0;
  eng::ParticleSystem* r = fromDef(orbit);
  r->setPosition(200, 200);
  r->update(0.1f);  // emitted and moved 0.1 s: radius 45, angle 9 degrees
  auto q = drawn(r);
  ASSERT_EQ(q.size(), 1u);
  eng::Vec2 off = centre(q[0]) - eng::Vec2(200, 200);
  EXPECT_NEAR(off.length(), 45, 0.01);
  // The particle sits on the side opposite its angle, so the offset is negated before the angle is
  // taken.
  EXPECT_NEAR(std::atan2(-off.y, -off.x) * 180 / 3.14159265f, 9, 0.01);
}

TEST_F(ParticleTest, ColourSizeAndSpinBlendFromStartToEnd) {
  eng::EmitterDef d = steady();
  d.speed = 0;
  d.startColor = {1, 0, 0, 1};
  d.endColor = {0, 0, 1, 0};
  d.startSize = 20;
  d.endSize = 0;
  d.startSpin = 0;
  d.endSpin = 90;
  eng::ParticleSystem* p = fromDef(d);
  // Particles are due every 0.01 s, so 0.015 s makes one and not two. Stopping then keeps it alone
  // while it ages to 0.015 + 0.485 = 0.5 s.
  p->update(0.015f);
  ASSERT_EQ(p->particleCount(), 1);
  p->stopSystem();
  p->update(0.485f);  // half its life
  auto q = drawn(p);
  ASSERT_EQ(q.size(), 1u);
  // Halfway from 255 to 0 is 127.5, which may round either way; the same holds for blue and alpha.
  EXPECT_NEAR(q[0].r, 128, 2);
  EXPECT_EQ(q[0].g, 0);
  EXPECT_NEAR(q[0].b, 128, 2);
  EXPECT_NEAR(q[0].a, 128, 2);
  // The bottom edge runs from corner 0 to corner 1. Its length is the particle's size, halfway
  // from 20 to 0, and its direction shows the spin.
  eng::Vec2 bottom{q[0].v[1].x - q[0].v[0].x, q[0].v[1].y - q[0].v[0].y};
  EXPECT_NEAR(bottom.length(), 10, 0.05);
  // 45 degrees clockwise: the bottom edge points down to the right.
  EXPECT_NEAR(std::atan2(bottom.y, bottom.x) * 180 / 3.14159265f, -45, 0.1);
}

TEST_F(ParticleTest, BlendFollowsTheDefinition) {
  struct Case {
    int src, dst;
    eng::Blend blend;
  };
  // Neither number decides alone: 770 is the source of both Additive and Alpha, and 771 the
  // destination of both Premultiplied and Alpha.
  for (const Case& c : {Case{770, 1, eng::Blend::Additive}, Case{1, 771, eng::Blend::Premultiplied},
                        Case{770, 771, eng::Blend::Alpha}}) {
    eng::EmitterDef d = steady();
    d.blendSrc = c.src;
    d.blendDst = c.dst;
    eng::ParticleSystem* p = fromDef(d);
    p->update(0.1f);
    auto q = drawn(p);
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].blend, c.blend) << c.src << "/" << c.dst;
  }
}

TEST_F(ParticleTest, RunsWithTheSceneAndPausesWithTheSceneManager) {
  auto& manager = eng::SceneManager::instance();
  // The manager is shared by the whole program, so the test resets it before and after use.
  manager.reset();
  eng::Scene* scene = eng::Scene::create();
  eng::ParticleSystem* p = eng::ParticleSystem::createWithDef(steady());
  scene->addChild(p);
  manager.runWithScene(scene);
  for (int i = 0; i < 30; ++i) manager.tick(kFrame);
  int running = p->particleCount();
  EXPECT_GE(running, 25);
  manager.pause();
  for (int i = 0; i < 30; ++i) manager.tick(kFrame);
  EXPECT_EQ(p->particleCount(), running);
  manager.resume();
  // After 40 running frames the oldest particle is about 0.67 s old, so no death hides the new
  // emission.
  for (int i = 0; i < 10; ++i) manager.tick(kFrame);
  EXPECT_GT(p->particleCount(), running);
  manager.reset();
}

// The systems of one running scene share its budget: together they never hold more, a system
// that leaves gives its share back, and a big particle costs its area.
TEST_F(ParticleTest, SystemsOfOneSceneShareItsParticleBudget) {
  constexpr int kBudget = eng::ParticleSystem::kSceneParticleBudget;
  auto& manager = eng::SceneManager::instance();
  manager.reset();
  eng::Scene* scene = eng::Scene::create();
  eng::EmitterDef many = steady();
  // Three systems at 1000 a second fill the budget within the 60 frames below, and with 10 s to
  // live no particle dies during the test.
  many.maxParticles = 10000;
  many.lifespan = 10;  // 1000 a second each
  std::vector<eng::ParticleSystem*> systems;
  for (int i = 0; i < 3; ++i) {
    systems.push_back(eng::ParticleSystem::createWithDef(many));
    scene->addChild(systems.back());
  }
  manager.runWithScene(scene);
  auto total = [&] {
    int n = 0;
    for (eng::ParticleSystem* p : systems) n += p->particleCount();
    return n;
  };
  for (int i = 0; i < 60; ++i) {
    manager.tick(kFrame);
    ASSERT_LE(total(), kBudget) << "frame " << i;
  }
  EXPECT_EQ(total(), kBudget);
  // At the default size a particle costs one unit, so the scene's cost equals the number of
  // particles.
  EXPECT_EQ(scene->particleCost(), kBudget);
  // The budget must not go wholly to the system that updates first.
  for (eng::ParticleSystem* p : systems) EXPECT_GT(p->particleCount(), 0);

  const int first = systems[0]->particleCount();
  // This reference keeps the system alive once its parent lets go of it, until the release()
  // below.
  systems[0]->retain();
  systems[0]->removeFromParent();
  EXPECT_EQ(scene->particleCost(), kBudget - first);
  for (int i = 0; i < 60; ++i) manager.tick(kFrame);
  // The two that remain take up the whole share that was given back.
  EXPECT_EQ(systems[1]->particleCount() + systems[2]->particleCount(), kBudget);
  systems[0]->release();

  // 256 points across: each particle costs (256 / 64)^2 = 16 units.
  eng::Scene* other = eng::Scene::create();
  eng::EmitterDef big = many;
  // Start and end sizes are equal, so the cost does not depend on a particle's age.
  big.startSize = big.endSize = 256;
  eng::ParticleSystem* large = eng::ParticleSystem::createWithDef(big);
  other->addChild(large);
  manager.replaceScene(other);
  for (int i = 0; i < 60; ++i) manager.tick(kFrame);
  EXPECT_EQ(large->particleCount(), kBudget / 16);
  // The new scene has a full budget of its own. The cost meets it exactly because the budget
  // divides by 16.
  EXPECT_EQ(other->particleCost(), kBudget);
  manager.reset();
}

// Settings no emitter can use (NaN, infinities, sizes of 1e30, a lifespan of 1e-30 with ten
// thousand particles) warn once per file; what the systems then make stays finite and within
// the scene's budget, frame after frame.
TEST_F(ParticleTest, HostileSettingsWarnOnceAndStayWithinBounds) {
  const std::string nan = "nan-" + dir.tag() + ".plist";
  const std::string huge = "huge-" + dir.tag() + ".plist";
  writeFile(dir / nan, plistDoc("<key>maxParticles</key><real>nan</real>"
                                "<key>startColorRed</key><real>nan</real>"));
  writeFile(dir / huge, plistDoc("<key>maxParticles</key><integer>10000</integer>"
                                 "<key>startParticleSize</key><real>1e30</real>"
                                 "<key>finishParticleSize</key><real>1e30</real>"
                                 "<key>particleLifespan</key><real>1e-30</real>"
                                 "<key>particleLifespanVariance</key><real>0.5</real>"
                                 "<key>speed</key><real>1e308</real>"
                                 "<key>gravityx</key><real>inf</real>"));
  auto& manager = eng::SceneManager::instance();
  manager.reset();
  for (const std::string& name : {nan, huge}) {
    WarningLog log;
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSystem* first = eng::ParticleSystem::create(name);
    eng::ParticleSystem* second = eng::ParticleSystem::create(name);
    scene->addChild(first);
    scene->addChild(second);
    EXPECT_EQ(log.count(), 1) << name;
    EXPECT_EQ(log.countMentioning(name), 1) << name;
    // The single warning has to name the cause: a NaN count is refused, while the huge values are
    // clamped.
    EXPECT_EQ(log.countMentioning(name == nan ? "maxParticles nan refused" : "clamped"), 1);
    manager.replaceScene(scene);
    for (int frame = 0; frame < 30; ++frame) {
      manager.tick(kFrame);
      ASSERT_LE(scene->particleCost(), eng::ParticleSystem::kSceneParticleBudget) << frame;
      for (eng::ParticleSystem* p : {first, second}) {
        for (const eng::Quad& q : drawn(p)) {
          for (const auto& v : q.v) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << name;
          const float side = std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y);
          // The side is measured on the drawn quad, so this also holds when the parent's and
          // emitter's transforms have been applied.
          ASSERT_LE(side, 2 * eng::kMaxParticleSize) << name;
        }
      }
    }
    // An emitter that made nothing would pass every check above.
    EXPECT_GT(first->particleCount(), 0) << name;
  }
  manager.reset();
}

// A particle file is read once per scene group: the emitters of a level share the first
// reading (its embedded picture decoded once), and the next level reads the file again.
TEST_F(ParticleTest, AFileIsReadOncePerSceneGroup) {
  const std::string name = "group-" + dir.tag() + ".plist";
  // Rewrites the same file with another count, so maxParticles later tells which reading an
  // emitter came from.
  auto fileWith = [&](int count) {
    writeFile(dir / name,
              plistDoc("<key>maxParticles</key><integer>" + std::to_string(count) +
                       "</integer><key>textureImageData</key><string>" +
                       base64Encode(gzipBytes(pngBytes(gradient(3, 3)))) + "</string>"));
  };
  auto& textures = eng::TextureCache::instance();
  fileWith(5);
  textures.useGroups({.shared = {"shell"}, .own = "level1"});
  eng::ParticleSystem* a = fromFile(name);
  // The file now says 7, but b must still get 5 from the reading that a caused.
  fileWith(7);
  eng::ParticleSystem* b = fromFile(name);
  // another scene of the same level
  textures.useGroups({.shared = {"shell"}, .own = "level1", .scene = "second"});
  eng::ParticleSystem* c = fromFile(name);
  // Only a change of the scene's own group from level1 to level2 brings a new reading; the change
  // of scene within level1 did not.
  textures.useGroups({.shared = {"shell"}, .own = "level2"});
  eng::ParticleSystem* d = fromFile(name);
  textures.useGroups({});
  EXPECT_EQ(a->def().maxParticles, 5);
  EXPECT_EQ(b->def().maxParticles, 5);
  EXPECT_EQ(c->def().maxParticles, 5);
  EXPECT_EQ(d->def().maxParticles, 7);
  for (eng::ParticleSystem* p : {a, b, c, d}) p->update(0.5f);
  const auto texture = [&](eng::ParticleSystem* p) { return drawn(p).at(0).texture; };
  // These compare texture objects, not pixels: one shared object means the embedded picture was
  // decoded once. The picture of d is the same 3 x 3, yet an object of its own.
  EXPECT_EQ(texture(a), texture(b));
  EXPECT_EQ(texture(a), texture(c));
  EXPECT_NE(texture(a), texture(d));
  EXPECT_EQ(texture(d)->width(), 3);
}

}  // namespace
