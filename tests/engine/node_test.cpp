// Geometry of nodes: bounding boxes, point conversion, child order, opacity clamping.
#include <gtest/gtest.h>

#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

using namespace eng;

namespace {

// Checks node geometry against numbers worked out by hand: a node gets a size, its transform
// properties are set in steps, and the resulting box, converted point or child order is compared.
// The tests make their sized nodes with this helper, which sets nothing but the content size, so
// anchor, position and scale start at the node's defaults. Each test creates its HeadlessHost
// before its first node and keeps it to the end.
Node* box(float w, float h) {
  Node* n = Node::create();
  n->setContentSize({w, h});
  return n;
}

// Compares with a tolerance because scaled and rotated corners come from float arithmetic. The
// checks are not fatal, so one call can report several wrong sides.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.minX(), x, 1e-3);
  EXPECT_NEAR(r.minY(), y, 1e-3);
  EXPECT_NEAR(r.size.width, w, 1e-3);
  EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
  plat::HeadlessHost host;
  Node* n = box(100, 50);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  expectRect(n->getBoundingBox(), 150, 275, 100, 50);
  n->setScale(2, 0.5f);
  // The box grows around the anchor, not the corner: 200 - 100 * 2 / 2 = 100 and 300 - 50 * 0.5 /
  // 2 = 287.5.
  expectRect(n->getBoundingBox(), 100, 287.5f, 200, 25);
  n->setScale(1);
  n->setRotation(90);  // clockwise: width now runs down
  expectRect(n->getBoundingBox(), 175, 250, 50, 100);
  n->setRotation(0);
  n->setAnchorPoint({0, 1});
  // With the anchor at the top left, the box hangs below the position: 300 - 50 = 250.
  expectRect(n->getBoundingBox(), 200, 250, 100, 50);
  n->setScale(0);
  expectRect(n->getBoundingBox(), 200, 300, 0, 0);
  // Visibility and opacity do not change the box.
  n->setScale(1);
  n->setVisible(false);
  n->setOpacity(0);
  EXPECT_TRUE(n->getBoundingBox().containsPoint({200, 300}));
}

TEST(NodeTest, ClockwiseRotationTurnsTheXAxisDown) {
  plat::HeadlessHost host;
  Node* n = box(10, 10);
  n->setRotation(90);
  Vec2 p = n->nodeToParentTransform().apply({10, 0});
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST(NodeTest, PointsRoundTripThroughASquashedLayer) {
  plat::HeadlessHost host;
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  layer->setAnchorPoint({0.5f, 0});
  layer->setScaleY(0.95f);  // squashed about its bottom edge, as under a banner
  Node* child = box(40, 40);
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(384, 1000);
  layer->addChild(child);
  Vec2 world = child->convertToWorldSpace({0, 0});
  EXPECT_NEAR(world.x, 364, 1e-3);
  // Anchor y 0 keeps the layer's bottom edge fixed, so the child's lower corner at 1000 - 20 = 980
  // lands at 931.
  EXPECT_NEAR(world.y, 980 * 0.95f, 1e-2);
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // A touch at the child's on-screen top converts back inside the child's box in layer space.
  Vec2 inLayer = layer->convertToNodeSpace({384, 1019 * 0.95f});
  // The touch at 968.05 converts to 1019, inside the box's 980 to 1020. Unconverted it would miss.
  EXPECT_TRUE(child->getBoundingBox().containsPoint(inLayer));
}

TEST(NodeTest, ChildrenSortByZThenInsertion) {
  plat::HeadlessHost host;
  Node* parent = Node::create();
  Node* a = box(1, 1);
  Node* b = box(1, 1);
  Node* c = box(1, 1);
  parent->addChild(a, 5);
  parent->addChild(b, -1);
  parent->addChild(c, 5);
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
  b->setLocalZOrder(10);
  // Changing the order of a child already added must re-sort the list, and a and c, equal at 5,
  // keep their insertion order.
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, c, b}));
}

TEST(NodeTest, OpacityClampsAndRectEdgesCount) {
  plat::HeadlessHost host;
  Node* n = box(1, 1);
  n->setOpacity(300);
  EXPECT_EQ(n->getOpacity(), 255);
  n->setOpacity(-3);
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_EQ(n->getTag(), Node::kNoTag);
  Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.containsPoint({10, 10}));
  // The rectangles share just the corner point (10, 10), which counts as an intersection.
  EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5}));
  EXPECT_FALSE(r.intersectsRect({10.01f, 0, 5, 5}));
}

}  // namespace
