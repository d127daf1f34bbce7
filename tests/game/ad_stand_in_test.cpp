// The ad stand-ins as the replay runner, the window and the page show them: the banner the game
// makes room for is drawn in that room.
#include "platform/ads/ad_stand_in.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "game/launch/launch.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"

namespace {

/// Rows of a screenshot that are black (nearly) from edge to edge.
int blackRows(const eng::Image& img) {
  int rows = 0;
  for (int y = 0; y < img.height; ++y) {
    int dark = 0;
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      if (std::max({p[0], p[1], p[2]}) < 16) ++dark;
    }
    if (dark * 100 > img.width * 95) ++rows;
  }
  return rows;
}

TEST(AdStandIn, TheLoadedBannerIsDrawnWhereTheGameLeavesItsRoom) {
  launch::setUpAssetRoots("");
  const std::string shot =
      (std::filesystem::temp_directory_path() / "tc_loaded_banner.png").string();
  for (eng::Size screen : {eng::Size{576, 768}, eng::Size{390, 520}}) {
    plat::GameTarget target(screen);
    const auto r = plat::runHeadless("ads loaded\nstart level 2\nwait 2.5\nshot " + shot + "\n",
                                     target, nullptr, screen);
    if (r.exitCode != 0 && r.error.find("headless GL") != std::string::npos)
      GTEST_SKIP() << "screenshots need headless GL";
    ASSERT_EQ(r.exitCode, 0) << r.error;
    auto img = eng::decodeImage(*eng::AssetPack::readFile(shot));
    ASSERT_TRUE(img);
    EXPECT_EQ(blackRows(*img), 0) << screen.width << " x " << screen.height;
  }
  std::filesystem::remove(shot);
}

}  // namespace
