// The launch every program shares: the start screens and level numbers it accepts, the ad mode
// names, and the loaded ad stand-in reporting its banner in the pixels of the launch screen.
#include "game/launch/launch.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/bridge/registry.h"
#include "platform/ads/ad_stand_in.h"

namespace {

// The number counts only for "level", where it must lie in 1 to kLevelCount. "title" with 5 is
// accepted but comes back with level 0, while an unknown or empty name gives no start screen.
TEST(Launch, AcceptsTheStartScreensAndLevelNumbersTheGameHas) {
  struct Case {
    const char* what;
    int level;
    bool ok;
  };
  const Case cases[] = {{"splash", 0, true},
                        {"title", 5, true},
                        {"levels", 0, true},
                        {"level", 1, true},
                        {"level", kLevelCount, true},
                        {"level", 0, false},
                        {"level", kLevelCount + 1, false},
                        {"menu", 0, false},
                        {"", 0, false}};
  for (const Case& c : cases) {
    auto s = launch::startScreen(c.what, c.level);
    EXPECT_EQ(s.has_value(), c.ok) << c.what << " " << c.level;
    if (s && s->what == "level") {
      EXPECT_EQ(s->level, c.level);
    } else if (s) {
      EXPECT_EQ(s->level, 0) << "only a level keeps its number";
    }
  }
  EXPECT_EQ(launch::levelNumber("1"), 1);
  EXPECT_EQ(launch::levelNumber(std::to_string(kLevelCount)), kLevelCount);
  // The whole text has to be a plain level number: a leading zero, a sign, a trailing letter or a
  // trailing space each make it no number, rather than being skipped.
  for (const char* bad : {"", "0", "07", "3x", "-1", "1000", "8 "})
    EXPECT_FALSE(launch::levelNumber(bad)) << "'" << bad << "'";
  EXPECT_EQ(launch::levelNumber(std::to_string(kLevelCount + 1)), std::nullopt);
}

TEST(Launch, NamesTheAdModes) {
  EXPECT_EQ(launch::adModeNamed("demo"), launch::AdMode::Demo);
  EXPECT_EQ(launch::adModeNamed("none"), launch::AdMode::None);
  EXPECT_EQ(launch::adModeNamed("loaded"), launch::AdMode::Loaded);
  EXPECT_EQ(launch::adModeNamed("Demo"), std::nullopt);
  // The player's version takes a narrower set of names: "loaded", accepted by adModeNamed above,
  // is refused here.
  EXPECT_EQ(launch::playerAdModeNamed("none"), launch::AdMode::None);
  EXPECT_EQ(launch::playerAdModeNamed("loaded"), std::nullopt) << "the scripts' stand-in";
}

TEST(AdStandIn, TheLoadedBannerIsInLaunchPixelsAndOneStandInIsInstalledAtATime) {
  auto& reg = eng::bridge::Registry::instance();
  auto banner = [&] {
    return reg.callStatic("com/sdk/velmora/VelmoraLumex", "bannerHeight", "()Ljava/lang/String;");
  };
  plat::AdStandIn ads;
  ads.useLoaded();
  EXPECT_EQ(banner(), "0") << "no screen before launch";
  ads.setDeviceScreen({1080, 2340});
  // The height scales with the screen: 90 / 1024 * 2340 = 205.66, reported as 206.
  EXPECT_EQ(banner(), "206");  // 90 of 1024, in 2340 px
  EXPECT_EQ(ads.demo(), nullptr);
  ads.useDemo({768, 1024});
  ASSERT_NE(ads.demo(), nullptr);
  EXPECT_EQ(banner(), "0") << "the demo SDK has not loaded yet";
  ads.useNone();
  EXPECT_EQ(ads.demo(), nullptr);
  EXPECT_EQ(banner(), std::nullopt);
  // With no ads installed no change is ever due, which is told as infinity rather than as zero.
  EXPECT_EQ(ads.secondsUntilChange(), std::numeric_limits<double>::infinity());
}

}  // namespace
