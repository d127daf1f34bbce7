// The demo SDK's rectangle banner beside the two screens that show it: on the loading screen and
// in the exit popup, at phone, tablet and desktop window sizes, it leaves the progress bar, the
// "Loading..." text, the popup's message and its buttons uncovered.
#include <gtest/gtest.h>

#if defined(HAVE_TC_ADS)

#include <string>
#include <vector>

#include "game/screens/exit_popup.h"
#include "game/screens/loading_ad.h"
#include "platform/ads/demo_ad_sdk.h"
#include "shell_fixture.h"
#include "test_level.h"

namespace {

struct Viewport {
  const char* name;
  eng::Size px;
};

class RectangleBanner : public shell::ShellTest, public ::testing::WithParamInterface<Viewport> {
 protected:
  RectangleBanner() : shell::ShellTest(GetParam().px) {
    sdk.install(GetParam().px);
    sdk.update(1);  // loaded
  }

  /// A node's box on the screen in view pixels (origin top left): the design's 768 x 1024
  /// points stretch over the whole view.
  eng::Rect onView(const eng::Node* n) const {
    eng::Rect b = n->getBoundingBox();
    eng::Vec2 lo{b.minX(), b.minY()}, hi{b.maxX(), b.maxY()};
    if (const eng::Node* parent = n->getParent()) {
      lo = parent->convertToWorldSpace(lo);
      hi = parent->convertToWorldSpace(hi);
    }
    eng::Size px = GetParam().px;
    float sx = px.width / 768, sy = px.height / 1024;
    return {lo.x * sx, (1024 - hi.y) * sy, (hi.x - lo.x) * sx, (hi.y - lo.y) * sy};
  }

  /// Every named node is on the screen, visible, and clear of the rectangle banner.
  void expectUncovered(eng::Node* root, const std::vector<std::string>& names,
                       const std::string& when) {
    eng::Rect ad = sdk.rectangleBanner();
    ASSERT_GT(ad.size.width, 0) << when << ": the rectangle banner shows";
    eng::Size px = GetParam().px;
    EXPECT_GE(ad.minX(), 0);
    EXPECT_GE(ad.minY(), 0);
    EXPECT_LE(ad.maxX(), px.width);
    EXPECT_LE(ad.maxY(), px.height);
    for (const std::string& name : names) {
      eng::Node* n = shell::named(root, name);
      ASSERT_NE(n, nullptr) << name;
      EXPECT_TRUE(n->isVisible()) << when << ": " << name;
      eng::Rect box = onView(n);
      EXPECT_FALSE(box.intersectsRect(ad))
          << when << ": " << name << " [" << box.minX() << ", " << box.minY() << ", " << box.maxX()
          << ", " << box.maxY() << "] under the ad [" << ad.minX() << ", " << ad.minY() << ", "
          << ad.maxX() << ", " << ad.maxY() << "]";
    }
  }

  plat::DemoAdSdk sdk;
};

TEST_P(RectangleBanner, LeavesTheLoadingBarAndItsTextInSight) {
  whichLevel = 0;  // nothing to open next: the screen stays
  eng::SceneManager::instance().runWithScene(Loading_AD::createScene());
  host.advance(1.6);  // the bar has slid in
  expectUncovered(running(), {"progressBack", "progressFront", "moreButton"}, "1.6 s");
  host.advance(2.4);  // 4 s: the text shows and the bar fills
  expectUncovered(running(), {"progressBack", "progressFront", "loadingText", "moreButton"}, "4 s");
}

TEST_P(RectangleBanner, LeavesTheExitPopupsMessageAndButtonsInSight) {
  eng::Scene* scene = TestLevel::createScene();
  eng::SceneManager::instance().runWithScene(scene);
  auto* level = static_cast<TestLevel*>(scene->getChildren().front());
  host.advance(2.1);
  eng::Node* menu = level->gamePanel->menuButton;
  host.tap(menu->getParent()->convertToWorldSpace(menu->getPosition()));
  Exit_PopUp_Ad_View* popup = nullptr;
  for (eng::Node* c : level->gamePanel->getChildren())
    if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(c)) popup = p;
  ASSERT_NE(popup, nullptr) << "the menu button opens the popup";
  expectUncovered(popup, {"message", "yesButton", "noButton", "moreButton"}, "popup");
  for (const char* button : {"yesButton", "noButton", "moreButton"})
    EXPECT_GE(onView(shell::named(popup, button)).size.height, 48.0f)
        << button << " is a finger tall";
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, RectangleBanner,
    ::testing::Values(Viewport{"phone", {390, 844}},
                      Viewport{"phone_canvas", {390, 520}},  // 3:4 in a browser
                      Viewport{"tablet", {1024, 1366}}, Viewport{"desktop", {1280, 720}},
                      Viewport{"window", {576, 768}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

#endif
