// The replay tool taps through splash, title and level selection; its log holds the scene,
// sound and ad events in the order the screens make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/launch/launch.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"

namespace {

// The events of the log, each reduced to "type name" (ads by method).
std::vector<std::string> events(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  auto value = [](const std::string& line, const std::string& key) {
    std::size_t p = line.find("\"" + key + "\":\"");
    if (p == std::string::npos) return std::string();
    p += key.size() + 4;
    return line.substr(p, line.find('"', p) - p);
  };
  for (const std::string& line : log) {
    std::string type = value(line, "type");
    if (type == "scene" || type == "sound" || type == "music") {
      std::string name = value(line, "name");
      if (!name.empty()) out.push_back(type + " " + name);
    } else if (type == "ad") {
      out.push_back("ad " + value(line, "method"));
    }
  }
  return out;
}

// `want` appears in `got` in this order (other events may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& got,
                                   const std::vector<std::string>& want) {
  std::size_t i = 0;
  for (const std::string& e : got)
    if (i < want.size() && e == want[i]) ++i;
  if (i == want.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& e : got) all += "\n  " + e;
  return ::testing::AssertionFailure() << "missing '" << want[i] << "' in order; log:" << all;
}

TEST(ShellWalkthrough, LogsScenesSoundsAndAdsInOrder) {
  launch::setUpAssetRoots("");
  plat::GameTarget target({768, 1024});
  replay::Result r = plat::runHeadlessFile(
      std::string(TC_SOURCE_DIR) + "/tests/game/shell_walkthrough.tcs", target, nullptr);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  std::vector<std::string> got = events(r.log);
  EXPECT_TRUE(inOrder(got, {
                               "music bgsound.mp3",
                               "ad bannerHeight",  // the splash's first refresh
                               "ad bannerAdTop",   // launch, after the splash is made
                               "scene QuillopLoadingScreen",
                               "sound button_sound.mp3",  // splash play
                               "ad isIconLoaded",         // the title places its icon ad
                               "ad showIconAd",
                               "ad ShowAlertAD",  // after the title replaced the splash
                               "scene MainScreen",
                               "sound play_btn.mp3",  // title play
                               "scene LevelScreen",
                           }));
  // The title and the level selection each place the icon ad; no interstitial yet.
  EXPECT_EQ(std::count(got.begin(), got.end(), "ad showIconAd"), 2);
  EXPECT_EQ(std::count(got.begin(), got.end(), "ad interstitialAd"), 0);
  ASSERT_FALSE(r.log.empty());
  EXPECT_NE(r.log.back().find("\"type\":\"end\""), std::string::npos);
}

}  // namespace
