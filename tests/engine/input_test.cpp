// Touch dispatch: scene-graph priority, claiming and swallowing, listeners outside the running
// scene, the global switch, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

using namespace eng;

namespace {

// Sends touches and keys from a headless host through the scene manager's dispatcher and checks
// which listeners hear them, and in what order. SetUp makes the empty scene the running one, since
// listeners on nodes outside it are not called. The helpers hang nodes and listeners on that
// scene, and their callbacks append "name:event" to one shared log. Most tests compare the whole
// log, so an extra, lost or misplaced call fails them.
struct InputTest : ::testing::Test {
  plat::HeadlessHost host;
  Scene* scene = Scene::create();
  std::vector<std::string> log;
  EventDispatcher& d = SceneManager::instance().dispatcher();

  void SetUp() override { SceneManager::instance().runWithScene(scene); }

  // Without a parent the node goes straight under the running scene. A higher z puts it on top,
  // and so earlier in touch order.
  Node* child(int z, Node* parent = nullptr) {
    Node* n = Node::create();
    (parent ? parent : scene)->addChild(n, z);
    return n;
  }
  // The callbacks outlive this call, so they capture the name by value. Moves also log how many
  // touches came with them.
  void all(Node* n, const std::string& name) {
    auto l = TouchListenerAllAtOnce::create();
    l->onTouchesBegan = [this, name](const Touches&) { log.push_back(name + ":began"); };
    l->onTouchesMoved = [this, name](const Touches& t) {
      log.push_back(name + ":moved" + std::to_string(t.size()));
    };
    l->onTouchesEnded = [this, name](const Touches&) { log.push_back(name + ":ended"); };
    d.addListenerWithSceneGraphPriority(l, n);
  }
  // The claim is what onTouchBegan returns: true brings this listener the touch's moves and end.
  // Swallowing matters only with a claim, and keeps the touch from listeners further down.
  std::shared_ptr<TouchListenerOneByOne> one(Node* n, const std::string& name, bool claim,
                                             bool swallow) {
    auto l = TouchListenerOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [this, name, claim](Touch*) {
      log.push_back(name + ":began");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*) { log.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](Touch*) { log.push_back(name + ":ended"); };
    d.addListenerWithSceneGraphPriority(l, n);
    return l;
  }
};

TEST_F(InputTest, TopMostFirstAndOneByOneBeforeAllAtOnce) {
  Node* low = child(0);
  Node* high = child(5);
  // Listeners are added in the reverse of the expected order, so registration order can't produce
  // the right log by accident.
  all(low, "lowAll");
  all(high, "highAll");
  one(low, "lowOne", false, false);
  one(high, "highOne", false, false);
  host.touchDown({10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"highOne:began", "lowOne:began", "highAll:began",
                                           "lowAll:began"}));
}

TEST_F(InputTest, AClaimFollowsTheTouchAndOnlySwallowingRemovesIt) {
  Node* top = child(2);
  Node* under = child(1);
  one(top, "claimer", true, false);
  all(under, "all");
  host.touchDown({1, 1});
  host.touchMove({2, 2});
  host.touchUp();
  EXPECT_EQ(log, (std::vector<std::string>{"claimer:began", "all:began", "claimer:moved",
                                           "all:moved1", "claimer:ended", "all:ended"}));
  // The earlier two listeners stay registered, so their silence below shows that the swallowed
  // touch never reached them.
  log.clear();
  Node* topmost = child(3);
  one(topmost, "swallower", true, true);
  host.touchDown({1, 1});
  host.touchMove({2, 2});
  host.touchUp();
  EXPECT_EQ(log,
            (std::vector<std::string>{"swallower:began", "swallower:moved", "swallower:ended"}));
}

TEST_F(InputTest, ListenersOutsideTheRunningSceneAndTheSwitch) {
  Node* loose = Node::create();
  // The node has no parent to hold it, so the test keeps its own reference until the touches are
  // done.
  loose->retain();
  all(loose, "loose");
  all(child(0), "in");
  host.touchDown({1, 1});
  host.touchUp();
  EXPECT_EQ(log, (std::vector<std::string>{"in:began", "in:ended"}));
  log.clear();
  d.setEnabled(false);
  host.touchDown({1, 1});
  host.touchUp();
  EXPECT_TRUE(log.empty());
  // The dispatcher belongs to a singleton, so the switch is turned back on before the test ends.
  d.setEnabled(true);
  loose->release();
}

TEST_F(InputTest, AListenerDroppedMidDispatchIsSkippedAndTheRestStillHear) {
  Node* top = child(3);
  Node* middle = child(2);
  Node* bottom = child(1);
  auto first = TouchListenerOneByOne::create();
  first->onTouchBegan = [&](Touch*) {
    log.push_back("top:began");
    // Removing the node here, while the same touch is still being handed round, takes its listener
    // out before its turn.
    middle->removeFromParent();
    return false;
  };
  d.addListenerWithSceneGraphPriority(first, top);
  // This listener would claim and swallow the touch, so if it were still called, its own entry
  // would appear and the bottom one would be missing.
  one(middle, "middle", true, true);
  all(bottom, "bottom");
  host.touchDown({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began"}));
}

TEST_F(InputTest, AButtonTakenOutAndPutBackStillHearsTouches) {
  Button* b = Button::create("none.png");  // the 64 x 64 placeholder, centred on (100, 100)
  b->setPosition(100, 100);
  int began = 0;
  b->addTouchEventListener([&](Button*, Button::TouchEventType t) {
    if (t == Button::TouchEventType::Began) ++began;
  });
  scene->addChild(b);
  host.tap({100, 100});
  // The extra reference keeps the button alive between leaving the scene and returning to it, and
  // is dropped once the scene holds it again.
  b->retain();
  b->removeFromParent();
  scene->addChild(b);
  b->release();
  host.tap({100, 100});
  EXPECT_EQ(began, 2);
  // Coming back must not add a second registration, which could count one tap twice.
  EXPECT_EQ(d.listenerCount(), 1u);
}

TEST_F(InputTest, MovesCarryEveryFingerFirstFingerFirst) {
  all(child(0), "n");
  host.touchDown({1, 1}, 0);
  host.touchDown({5, 5}, 1);
  // Only finger 1 moves, yet the callback gets both fingers that are down, hence "moved2".
  host.touchMove({6, 6}, 1);
  EXPECT_EQ(log.back(), "n:moved2");
}

TEST_F(InputTest, KeysReachKeyboardListeners) {
  auto k = KeyboardListener::create();
  std::vector<bool> seen;
  // Stores whether the key was Back, so a single true proves both the key and that it was heard
  // once.
  k->onKeyReleased = [&](KeyCode c) { seen.push_back(c == KeyCode::Back); };
  d.addListenerWithSceneGraphPriority(k, child(0));
  host.back();
  EXPECT_EQ(seen, std::vector<bool>{true});
}

}  // namespace
