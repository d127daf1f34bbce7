// The hosts' touch routing: a frame of pointer events reaches the game's listeners as a phone
// delivers it (one event a phase, fingers in the order they went down), ad pages keep the
// touches they took, and a drag past the view stays at its edge.
#include "platform/touch/touch_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "platform/headless/headless_host.h"

namespace {

using Phase = plat::TouchRouter::Phase;

// A scene whose all-at-once listener writes each event it hears: "moved 0@(10,990) 1@(..)".
struct TouchRouterTest : ::testing::Test {
  plat::HeadlessHost host;  // 768 x 1024 pixels: a pixel (x, y) is the design point (x, 1024 - y)
  std::vector<std::string> heard;
  plat::TouchRouter router;

  TouchRouterTest() : router(nullptr) {
    auto* scene = eng::Scene::create();
    auto l = eng::TouchListenerAllAtOnce::create();
    auto record = [this](const char* what) {
      return [this, what](const eng::Touches& set) {
        std::string line = what;
        for (const eng::Touch* t : set)
          line += " " + std::to_string(t->getID()) + "@(" +
                  std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                  std::to_string(static_cast<int>(t->getLocation().y)) + ")";
        heard.push_back(line);
      };
    };
    l->onTouchesBegan = record("began");
    l->onTouchesMoved = record("moved");
    l->onTouchesEnded = record("ended");
    l->onTouchesCancelled = record("cancelled");
    eng::SceneManager::instance().dispatcher().addListenerWithSceneGraphPriority(l, scene);
    eng::SceneManager::instance().runWithScene(scene);
    host.tick();
  }
  /// The frame's events go out and the game ticks; what it heard in that frame.
  std::vector<std::string> frame() {
    heard.clear();
    router.flush();
    host.tick();
    return heard;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(TouchRouterTest, ASecondFingerNeverTakesTheFirstPlace) {
  router.pointer(Phase::Began, 7, {100, 900});  // host pointer ids are the host's own
  EXPECT_EQ(frame(), (Lines{"began 0@(100,124)"}));
  router.pointer(Phase::Began, 3, {600, 300});
  router.pointer(Phase::Moved, 7, {110, 900});
  EXPECT_EQ(frame(), (Lines{"moved 0@(110,124)", "began 1@(600,724)"}));
  // The resting finger twitches: the event still lists the first finger first.
  router.pointer(Phase::Moved, 3, {605, 300});
  EXPECT_EQ(frame(), (Lines{"moved 0@(110,124) 1@(605,724)"}));

  // The first finger lifts and a new one goes down: it takes the free id 0 but comes after the
  // finger that was down before it.
  router.pointer(Phase::Ended, 7, {110, 900});
  EXPECT_EQ(frame(), (Lines{"ended 0@(110,124)"}));
  router.pointer(Phase::Began, 9, {300, 500});
  EXPECT_EQ(frame(), (Lines{"began 0@(300,524)"}));
  router.pointer(Phase::Moved, 9, {310, 500});
  EXPECT_EQ(frame(), (Lines{"moved 1@(605,724) 0@(310,524)"}));
}

TEST_F(TouchRouterTest, AFramesEventsComeOutAsOneEventAPhase) {
  router.pointer(Phase::Began, 1, {100, 100});
  router.pointer(Phase::Began, 2, {200, 200});
  EXPECT_EQ(frame(), (Lines{"began 0@(100,924) 1@(200,824)"}));
  // Several moves of both fingers in one frame: one event with where each ended up, however
  // the host's events came in.
  router.pointer(Phase::Moved, 2, {210, 200});
  router.pointer(Phase::Moved, 1, {110, 100});
  router.pointer(Phase::Moved, 2, {220, 200});
  router.pointer(Phase::Moved, 1, {120, 100});
  EXPECT_EQ(frame(), (Lines{"moved 0@(120,924) 1@(220,824)"}));
  EXPECT_EQ(frame(), Lines{}) << "no moves, no event";
  // A move and the lift in one frame: the move first; both lifts in one event.
  router.pointer(Phase::Moved, 1, {130, 100});
  router.pointer(Phase::Ended, 2, {220, 200});
  router.pointer(Phase::Ended, 1, {130, 100});
  EXPECT_EQ(frame(), (Lines{"moved 0@(130,924) 1@(220,824)", "ended 0@(130,924) 1@(220,824)"}));
  // A tap within one frame: down, then up.
  router.pointer(Phase::Began, 5, {50, 50});
  router.pointer(Phase::Ended, 5, {50, 50});
  EXPECT_EQ(frame(), (Lines{"began 0@(50,974)", "ended 0@(50,974)"}));
  // Events of pointers that are not down are dropped.
  router.pointer(Phase::Moved, 5, {60, 60});
  router.pointer(Phase::Ended, 42, {60, 60});
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(TouchRouterTest, ADragPastTheViewStaysAtItsEdgeAndComesBack) {
  router.setArea({768, 1024});
  router.pointer(Phase::Began, 1, {700, 500});
  frame();
  const std::vector<std::pair<eng::Vec2, std::string>> cases = {
      {{900, 500}, "moved 0@(768,524)"},   // past the right edge
      {{-40, -30}, "moved 0@(0,1024)"},    // past the top left corner
      {{300, 1500}, "moved 0@(300,0)"},    // below the bottom
      {{300, 400}, "moved 0@(300,624)"}};  // and back with the finger
  for (const auto& [px, expected] : cases) {
    router.pointer(Phase::Moved, 1, px);
    EXPECT_EQ(frame(), Lines{expected});
  }
}

TEST_F(TouchRouterTest, AnAdPageKeepsTheTouchesItTookAndCancelAllLetsEveryFingerGo) {
  std::vector<std::string> page;
  bool open = true;
  router = plat::TouchRouter([&](Phase p, int id, eng::Vec2) {
    page.push_back(std::to_string(static_cast<int>(p)) + ":" + std::to_string(id));
    return p == Phase::Began && open;
  });
  router.pointer(Phase::Began, 1, {100, 100});  // on the page
  open = false;
  router.pointer(Phase::Began, 2, {200, 200});  // the page has closed: the game's
  router.pointer(Phase::Moved, 1, {110, 100});
  router.pointer(Phase::Moved, 2, {210, 200});
  EXPECT_EQ(frame(), (Lines{"began 1@(200,824)", "moved 1@(210,824)"}));
  EXPECT_EQ(page, (Lines{"0:0", "0:1", "1:0"})) << "the page hears its finger's move";

  router.pointer(Phase::Began, 3, {300, 300});
  router.cancelAll();  // at once, without waiting for the frame
  EXPECT_EQ(frame(),
            (Lines{"cancelled 1@(210,824)", "began 2@(300,724)", "cancelled 2@(300,724)"}));
  EXPECT_EQ(page.back(), "3:0") << "the page's finger is cancelled too";
  router.pointer(Phase::Began, 4, {10, 10});
  EXPECT_EQ(frame(), (Lines{"began 0@(10,1014)"})) << "every id is free again";
}

}  // namespace
