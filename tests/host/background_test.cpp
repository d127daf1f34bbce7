// The hosts' background handling: the game hears of each change once, in order, after the
// host's own step, however often the window or the page repeats what it saw.
#include "platform/host/background.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"

namespace {

struct RecordingApp : eng::Application {
  std::vector<std::string>& heard;
  explicit RecordingApp(std::vector<std::string>& h) : heard(h) {}
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override { heard.push_back("background"); }
  void applicationWillEnterForeground() override { heard.push_back("foreground"); }
};

TEST(Background, TheGameHearsEachChangeOnceAfterTheHost) {
  std::vector<std::string> heard;
  RecordingApp app(heard);
  plat::Background bg([&](bool hidden) { heard.push_back(hidden ? "host hides" : "host shows"); });
  // What a window reports: shown at start, minimised twice (the event and the app event),
  // restored and shown again.
  const struct {
    bool hidden;
    bool changed;
  } reports[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& r : reports) {
    EXPECT_EQ(bg.set(r.hidden), r.changed) << (r.hidden ? "hide" : "show");
    EXPECT_EQ(bg.hidden(), r.hidden);
  }
  EXPECT_EQ(heard,
            (std::vector<std::string>{"host hides", "background", "host shows", "foreground"}));
}

TEST(Background, WithoutAGameOnlyTheHostHears) {
  ASSERT_EQ(eng::Application::getInstance(), nullptr);
  int steps = 0;
  plat::Background bg([&](bool) { ++steps; });
  EXPECT_TRUE(bg.set(true));
  EXPECT_TRUE(bg.set(false));
  EXPECT_EQ(steps, 2);
}

}  // namespace
