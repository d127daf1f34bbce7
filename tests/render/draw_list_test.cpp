// The draw list built from a scene tree, without GL: order, transforms, opacity, clipping of
// progress bars, flipped pictures, batching runs and the fade overlay.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

namespace {

using eng::Affine;
using eng::Blend;
using eng::DrawList;
using eng::Rect;
using eng::Sprite;
using eng::Vec2;

// Each test builds a small node tree, has `visitTree` or `buildFrame` turn it into a `DrawList`,
// and compares the resulting quads with values worked out by hand. Sprites are created by file
// name, so the pictures must exist in the temporary asset root before a test body runs.
class DrawListTest : public rtest::RenderFixture {
 protected:
  // The base set-up has to come first: it creates the folder that `addPicture` writes into and
  // registers it as the asset root.
  void SetUp() override {
    RenderFixture::SetUp();
    // The pictures differ in name alone, which is enough to tell quads apart; their 4 x 2 size is
    // what the corner values in the transform test are worked out from.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "root.png"})
      addPicture(name, rtest::solid(4, 2, {255, 255, 255, 255}));
  }
  // Gives the texture names in drawing order. A solid quad has no texture and appears as "<null>",
  // so it still holds its place in the sequence.
  static std::vector<std::string> names(const DrawList& list) {
    std::vector<std::string> out;
    for (const auto& q : list.quads()) out.push_back(q.texture ? q.texture->name() : "<null>");
    return out;
  }
};

TEST_F(DrawListTest, VisitsNegativeZFirstThenNodeThenRestAndSkipsHiddenSubtrees) {
  Sprite* root = Sprite::create("root.png");
  Sprite* c = Sprite::create("c.png");
  Sprite* a = Sprite::create("a.png");
  Sprite* b = Sprite::create("b.png");
  Sprite* d = Sprite::create("d.png");
  // Children are added out of z order, so a walk in plain insertion order would fail.
  root->addChild(c, 1);
  root->addChild(a, -1);
  root->addChild(b, 0);
  root->addChild(d, -1);  // same z as a, added later: after a
  // This z counts only among the children of a: e is drawn just before a, and its -5 is not
  // compared with d's -1.
  a->addChild(Sprite::create("e.png"), -5);
  Sprite* hidden = Sprite::create("b.png");
  // The child stays visible itself and must vanish only because its parent is hidden. If the
  // subtree were drawn, a second b.png and c.png would end the list.
  hidden->addChild(Sprite::create("c.png"));
  hidden->setVisible(false);
  root->addChild(hidden, 2);

  DrawList list;
  eng::visitTree(root, list);
  EXPECT_EQ(names(list),
            (std::vector<std::string>{"e.png", "a.png", "d.png", "root.png", "b.png", "c.png"}));

  root->setVisible(false);
  DrawList none;
  eng::visitTree(root, none);
  EXPECT_TRUE(none.quads().empty());
}

TEST_F(DrawListTest, ComposesTransformsAndMapsTheTopEdgeToTheTopOfThePicture) {
  struct Case {
    const char* what;
    float parentRotation;
    bool flip;
    Vec2 bl, br, tl, tr;  // expected world corners
  };
  // A 4 x 2 sprite at (100, 200), scale 2, anchor in the middle: local (0,0)..(4,2) becomes
  // (96,198)..(104,202) in its parent at (10, 20). A parent turned 90 degrees clockwise maps
  // (x, y) to (y, -x) before the offset.
  const Case cases[] = {
      {"upright", 0, false, {106, 218}, {114, 218}, {106, 222}, {114, 222}},
      {"parent turned clockwise", 90, false, {208, -76}, {208, -84}, {212, -76}, {212, -84}},
      {"flipped", 0, true, {106, 218}, {114, 218}, {106, 222}, {114, 222}},
  };
  // Worked through for the turned parent: the corner (96, 198) maps to (198, -96), and adding (10,
  // 20) gives (208, -76). The flipped row expects the same corners as the upright one, because
  // flipping changes only the texture coordinates.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    eng::Node* parent = eng::Node::create();
    parent->setPosition(10, 20);
    parent->setRotation(k.parentRotation);
    Sprite* s = Sprite::create("a.png");
    s->setPosition(100, 200);
    s->setScale(2);
    s->setFlippedX(k.flip);
    parent->addChild(s);
    DrawList list;
    eng::visitTree(parent, list);
    // The parent is a plain node and adds no quad of its own. The assertion also guards the index
    // on the next line.
    ASSERT_EQ(list.quads().size(), 1u);
    const auto& v = list.quads()[0].v;
    // Quad vertices run bottom left, bottom right, top left, top right; the other tests rely on
    // this order too.
    const Vec2 want[4] = {k.bl, k.br, k.tl, k.tr};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].x, want[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(v[i].y, want[i].y, 1e-3) << "corner " << i;
    }
    const float left = k.flip ? 1.0f : 0.0f, right = 1 - left;
    EXPECT_FLOAT_EQ(v[0].u, left);
    EXPECT_FLOAT_EQ(v[1].u, right);
    EXPECT_FLOAT_EQ(v[2].u, left);
    EXPECT_FLOAT_EQ(v[3].u, right);
    // Bottom corners sample the picture's last row, top corners its first.
    EXPECT_FLOAT_EQ(v[0].v, 1);
    EXPECT_FLOAT_EQ(v[1].v, 1);
    EXPECT_FLOAT_EQ(v[2].v, 0);
    EXPECT_FLOAT_EQ(v[3].v, 0);
  }
}

TEST_F(DrawListTest, MultipliesOpacityDownTheTreeAndKeepsTheTint) {
  eng::Node* parent = eng::Node::create();
  parent->setOpacity(128);
  Sprite* child = Sprite::create("a.png");
  child->setOpacity(128);
  child->setColor({10, 20, 30});
  Sprite* grandchild = Sprite::create("b.png");
  child->addChild(grandchild);
  parent->addChild(child);
  Sprite* transparent = Sprite::create("c.png");
  transparent->setOpacity(0);
  parent->addChild(transparent);

  DrawList list;
  eng::visitTree(parent, list);
  // A sprite with opacity 0 still yields a quad, with alpha 0, unlike an invisible one, which
  // yields none.
  ASSERT_EQ(list.quads().size(), 3u);
  const auto& q = list.quads();
  EXPECT_NEAR(q[0].a, 64, 1);  // 128 * 128 / 255
  EXPECT_EQ(q[0].r, 10);
  EXPECT_EQ(q[0].g, 20);
  EXPECT_EQ(q[0].b, 30);
  EXPECT_NEAR(q[1].a, 64, 1);  // a fully opaque child of a half-faded node shows the same
  // Opacity is inherited but colour is not: the grandchild stays white under a tinted parent.
  EXPECT_EQ(q[1].r, 255);
  EXPECT_EQ(q[2].a, 0);
}

TEST_F(DrawListTest, ProgressBarShowsOnlyTheRevealedPartOfThePicture) {
  addPicture("bar.png", rtest::solid(8, 4, {255, 255, 255, 255}));
  struct Case {
    const char* what;
    Vec2 midpoint, rate;
    float percent;
    Rect local;  // in the bar's node space (the picture is 8 x 4)
    float u0, u1, vTop, vBottom;
  };
  // The midpoint names the edge the bar grows from and the rate picks the axis. At 25 percent from
  // the right, 2 of 8 units remain, so x runs 6..8 and u 0.75..1. From the bottom, 1 of 4 units
  // remains, and since v counts down from the top row it spans 0.75..1.
  const Case cases[] = {
      {"half, from the left", {0, 0.5f}, {1, 0}, 50, {0, 0, 4, 4}, 0, 0.5f, 0, 1},
      {"quarter, from the right", {1, 0.5f}, {1, 0}, 25, {6, 0, 2, 4}, 0.75f, 1, 0, 1},
      {"quarter, from the bottom", {0.5f, 0}, {0, 1}, 25, {0, 0, 8, 1}, 0, 1, 0.75f, 1},
      {"full", {0, 0.5f}, {1, 0}, 100, {0, 0, 8, 4}, 0, 1, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* bar = eng::ProgressTimer::create(Sprite::create("bar.png"));
    bar->setMidpoint(k.midpoint);
    bar->setBarChangeRate(k.rate);
    bar->setPercentage(k.percent);
    bar->setPosition(4, 2);  // anchor in the middle: node space equals world space
    DrawList list;
    eng::visitTree(bar, list);
    ASSERT_EQ(list.quads().size(), 1u);
    const auto& v = list.quads()[0].v;
    // The bar is not rotated, so vertices 0 and 3, the bottom left and top right, fix the whole
    // rectangle.
    EXPECT_NEAR(v[0].x, k.local.minX(), 1e-4);
    EXPECT_NEAR(v[0].y, k.local.minY(), 1e-4);
    EXPECT_NEAR(v[3].x, k.local.maxX(), 1e-4);
    EXPECT_NEAR(v[3].y, k.local.maxY(), 1e-4);
    EXPECT_NEAR(v[0].u, k.u0, 1e-5);
    EXPECT_NEAR(v[3].u, k.u1, 1e-5);
    EXPECT_NEAR(v[3].v, k.vTop, 1e-5);
    EXPECT_NEAR(v[0].v, k.vBottom, 1e-5);
  }
  // At zero percent the bar must add no quad at all, rather than one of zero width.
  auto* empty = eng::ProgressTimer::create(Sprite::create("bar.png"));
  empty->setPercentage(0);
  DrawList none;
  eng::visitTree(empty, none);
  EXPECT_TRUE(none.quads().empty());
}

TEST_F(DrawListTest, BatchCountIsTheNumberOfTextureAndBlendChanges) {
  // Both textures hold equal pixels, so a break between them comes from the texture itself and not
  // from its content.
  auto a = std::make_shared<eng::Texture>("a", rtest::solid(1, 1, {1, 2, 3, 4}), false);
  auto b = std::make_shared<eng::Texture>("b", rtest::solid(1, 1, {1, 2, 3, 4}), false);
  struct Item {
    std::shared_ptr<eng::Texture> tex;
    Blend blend;
  };
  struct Case {
    const char* what;
    std::vector<Item> items;
    int batches;
  };
  // A batch is a run of neighbouring items with equal texture and blend. The interleaved a, b, a
  // stays at 3 because merging the two a items would change the painting order; null, null, a,
  // null also makes 3 runs.
  const Case cases[] = {
      {"empty", {}, 0},
      {"one picture", {{a, Blend::Alpha}, {a, Blend::Alpha}, {a, Blend::Alpha}}, 1},
      {"interleaved", {{a, Blend::Alpha}, {b, Blend::Alpha}, {a, Blend::Alpha}}, 3},
      {"solid colour is its own texture",
       {{nullptr, Blend::Alpha},
        {nullptr, Blend::Alpha},
        {a, Blend::Alpha},
        {nullptr, Blend::Alpha}},
       3},
      {"blend change", {{a, Blend::Alpha}, {a, Blend::Additive}, {a, Blend::Additive}}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DrawList list;
    for (const Item& it : k.items)
      list.addRect(it.tex, {0, 0, 1, 1}, {0, 0, 1, 1}, Affine::identity(), 255, 255, 255, 255,
                   false, it.blend);
    EXPECT_EQ(list.batchCount(), k.batches);
  }
}

TEST_F(DrawListTest, FrameShowsTheOutgoingSceneUnderTheFadeThenTheNewOne) {
  auto& sm = eng::SceneManager::instance();
  auto* first = eng::Scene::create();
  first->addChild(Sprite::create("a.png"));
  sm.runWithScene(first);
  sm.tick(1 / 60.0f);
  EXPECT_EQ(names(eng::buildFrame(sm)), std::vector<std::string>{"a.png"});

  auto* second = eng::Scene::create();
  second->addChild(Sprite::create("b.png"));
  // With a one-second fade, black is expected at half strength both at 0.25 s and at 0.75 s, which
  // fits a ramp up to full black at 0.5 s and down again, with the scenes changing places in
  // between.
  sm.replaceSceneWithFade(1.0f, second);
  sm.tick(0.25f);
  DrawList fading = eng::buildFrame(sm);
  ASSERT_EQ(names(fading), (std::vector<std::string>{"a.png", "<null>"}));
  const eng::Quad& black = fading.quads()[1];
  EXPECT_EQ(black.r + black.g + black.b, 0);
  EXPECT_NEAR(black.a, 128, 1);
  EXPECT_FLOAT_EQ(black.v[0].x, 0);
  EXPECT_FLOAT_EQ(black.v[0].y, 0);
  // Vertices 0 and 3 span the full 768 x 1024 design view set by the fixture.
  EXPECT_FLOAT_EQ(black.v[3].x, 768);
  EXPECT_FLOAT_EQ(black.v[3].y, 1024);

  sm.tick(0.5f);  // 0.75 s in: the new scene under a lifting black
  DrawList rising = eng::buildFrame(sm);
  ASSERT_EQ(names(rising), (std::vector<std::string>{"b.png", "<null>"}));
  EXPECT_NEAR(rising.quads()[1].a, 128, 1);

  // Now 1.25 s in, past the end of the fade: the overlay quad must be gone, not merely
  // transparent.
  sm.tick(0.5f);
  EXPECT_EQ(names(eng::buildFrame(sm)), std::vector<std::string>{"b.png"});
}

}  // namespace
