// Screenshots of the test level through the headless GL context: the hint hand, the arrows,
// the bar down, a star burst, the pulsing next button and the exit popup over the paused level.
// Written to docs/images/ when TC_WRITE_DOCS_IMAGES=1, else to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/screens/exit_popup.h"
#include "play_fixture.h"
#include "test_level.h"

#include "platform/headless/egl_context.h"

namespace {

class PlayScreenshots : public PlayFixture {
 protected:
  std::string shot(const std::string& name) {
    const char* docs = std::getenv("TC_WRITE_DOCS_IMAGES");
    std::filesystem::path dir = (docs && std::string(docs) == "1")
                                    ? std::filesystem::path(TC_SOURCE_DIR) / "docs" / "images"
                                    : std::filesystem::temp_directory_path() / "tc_play_shots";
    std::filesystem::create_directories(dir);
    std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(plat::saveScreenshot(path, 768, 1024)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    return path;
  }
};

TEST_F(PlayScreenshots, TestLevelMoments) {
  if (!plat::headlessGlAvailable())
    GTEST_SKIP() << "no headless GL context here: " << plat::headlessGlError();
  eng::Scene* scene = run(TestLevel::createScene());
  auto* level = static_cast<TestLevel*>(scene->getChildren().front());
  host.advance(2.3);
  shot("play_hint_hand");

  host.touchDown(onScreen(level->cottonTool));
  host.drag(onScreen(level->rashes), 20);
  for (int i = 0; i < 100; ++i) host.touchMove(onScreen(level->rashes) + eng::Vec2(i % 2, 0));
  shot("play_bar_down");
  for (int i = 0; i < 160; ++i) host.touchMove(onScreen(level->rashes) + eng::Vec2(i % 2, 0));
  host.touchUp();
  host.advance(1.3);  // the burst fires 1 s after the step
  shot("play_star_burst");

  // Step 2 done quickly, then the tap step's two numbered arrows.
  host.advance(1.0);
  host.touchDown(onScreen(level->iceTool));
  for (int i = 0; i < TestLevel::kIceMoves; ++i) host.touchMove(onScreen(level->toe));
  host.touchUp();
  host.advance(2.1);
  shot("play_arrows");

  host.tap(onScreen(level->bandAids[0]));
  host.tap(onScreen(level->bandAids[1]));
  host.advance(2.1);
  host.touchDown(onScreen(level->tweezersTool));
  host.drag(level->splinters[0]->getPosition() - TestLevel::kProbeOffset, 10);
  host.drag(level->splinters[1]->getPosition() - TestLevel::kProbeOffset, 10);
  host.touchUp();
  host.advance(2.8);
  ASSERT_EQ(level->step, TestLevel::kDoneStep);
  shot("play_next_button");

  host.tap(onScreen(level->gamePanel->menuButton));
  ASSERT_EQ(open_check, 1);
  host.advance(0.5);
  shot("play_exit_popup");
}

}  // namespace
