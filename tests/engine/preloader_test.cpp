// Decoding ahead by scene group: the worker decodes what groups.tsv lists for a group, the
// texture cache takes those pictures instead of decoding them, a loose file in a folder in front
// of the pack still wins, a damaged picture still shows the placeholder with one warning, and
// what is decoded ahead stays within its budget.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "asset_test_support.h"
#include "engine/assets/preloader.h"
#include "engine/assets/texture.h"

namespace {

using namespace testsupport;

class PreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache.clear();
    writeFile(dir / "groups.tsv",
              "a.png\tlevel1\nb.png\tlevel1\nbroken.png\tlevel1\ntune.mp3\tlevel1\n"
              "c.png\tlevel2\npanel.png\tshell\n");
    writeFile(dir / "a.png", pngBytes(gradient(4, 2)));
    writeFile(dir / "b.png", pngBytes(gradient(3, 3)));
    writeFile(dir / "c.png", pngBytes(gradient(5, 1)));
    writeFile(dir / "panel.png", pngBytes(gradient(2, 2)));
    writeFile(dir / "broken.png", "not a picture");
  }
  void TearDown() override {
    cache.clear();
    cache.useGroups({});
  }
  /// Waits (bounded) until the worker has `count` pictures ready.
  bool readyWithin(std::size_t count) {
    for (int i = 0; i < 1000 && ahead.ready() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ahead.ready() == count;
  }
  TempDir dir;
  PackRoot root{dir.path()};
  eng::TextureCache& cache = eng::TextureCache::instance();
  eng::Preloader& ahead = eng::Preloader::instance();
};

TEST_F(PreloaderTest, DecodesAGroupAheadAndTheCacheTakesItsPictures) {
  EXPECT_EQ(ahead.groupOf("b.png"), "level1");
  EXPECT_EQ(ahead.groupOf("nowhere.png"), "");
  ahead.preloadGroup("level1");
  // a, b and the damaged one (sounds are not pictures); the damaged one is ready as a failure.
  ASSERT_TRUE(readyWithin(3));
  auto a = cache.get("a.png");
  EXPECT_EQ(a->width(), 4);
  EXPECT_EQ(a->image().rgba, gradient(4, 2).rgba);
  EXPECT_EQ(ahead.ready(), 2u);

  WarningLog log;
  EXPECT_TRUE(cache.get("broken.png")->isPlaceholder());
  EXPECT_EQ(log.count(), 1);
  EXPECT_EQ(ahead.ready(), 1u);

  // The next group replaces what this one left untaken.
  ahead.preloadGroup("level2");
  ASSERT_TRUE(readyWithin(1));
  EXPECT_EQ(cache.get("c.png")->height(), 1);
  EXPECT_EQ(ahead.ready(), 0u);
}

TEST_F(PreloaderTest, APictureOfTheScenesOwnGroupStartsTheRestOfIt) {
  cache.useGroups({.shared = {"shell"}, .own = "level1"});
  cache.get("panel.png");  // a shared group is never decoded whole
  cache.get("c.png");      // nor another scene's own
  EXPECT_EQ(ahead.ready(), 0u);
  cache.get("a.png");
  ASSERT_TRUE(readyWithin(2));  // b and the damaged one
  EXPECT_EQ(cache.get("b.png")->width(), 3);
}

TEST_F(PreloaderTest, ALooseFileInFrontOfThePackStillWins) {
  TempDir front;
  writeFile(front / "a.png", pngBytes(gradient(7, 7)));
  eng::AssetPack::instance().addRootFront(front.path());
  ahead.preloadGroup("level1");
  ASSERT_TRUE(readyWithin(3));
  EXPECT_EQ(cache.get("a.png")->width(), 7);
}

TEST_F(PreloaderTest, OtherAssetRootsDropWhatWasDecodedForTheOldOnes) {
  ahead.preloadGroup("level1");
  ASSERT_TRUE(readyWithin(3));
  TempDir other;
  writeFile(other / "a.png", pngBytes(gradient(9, 9)));
  PackRoot swap{other.path()};  // a test or a host that points the pack elsewhere
  EXPECT_EQ(cache.get("a.png")->width(), 9);
  EXPECT_EQ(ahead.ready(), 0u);
}

// Pictures decoded ahead take at most 32 MiB until they are claimed: of three 16 MiB pictures
// two are decoded ahead, and the third is made by the cache when a scene asks for it.
TEST_F(PreloaderTest, DecodesAheadWithinItsBudget) {
  eng::Image big;
  big.width = big.height = 2048;
  big.rgba.assign(std::size_t{2048} * 2048 * 4, 0);
  writeFile(dir / "big-0.png", pngBytes(big));
  std::string groups;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "big-" + std::to_string(i) + ".png";
    if (i > 0) std::filesystem::create_hard_link(dir / "big-0.png", dir / name);
    groups += name + "\tlevel4\n";
  }
  writeFile(dir / "groups.tsv", groups);
  ahead.clear();
  ahead.preloadGroup("level4");
  ASSERT_TRUE(readyWithin(2));
  for (int i = 0; i < 3; ++i) {
    auto t = cache.get("big-" + std::to_string(i) + ".png");
    EXPECT_FALSE(t->isPlaceholder()) << i;
    EXPECT_EQ(t->image().rgba, big.rgba) << i;
  }
  EXPECT_EQ(ahead.ready(), 0u);
}

// Work in steps: run in order, by a worker or by whoever needs the picture first.
TEST(PendingImage, StepsRunInOrderByWhoeverComesFirstAndGiveThePictureOnce) {
  std::vector<int> order;
  auto step = [&order](int i) {
    return [&order, i](std::optional<eng::Image>& out) {
      if (!out) out.emplace();
      order.push_back(i);
      out->width = i;
    };
  };
  eng::PendingImage here({step(1), step(2), step(3)});
  EXPECT_FALSE(here.ready());
  auto image = here.take();  // nobody started it: all three run here
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(here.ready());
  EXPECT_FALSE(here.take()) << "once only";

  auto soon = eng::Preloader::instance().start(
      {[](std::optional<eng::Image>& out) { out = gradient(2, 2); },
       [](std::optional<eng::Image>& out) { out->height = 1; }});
  for (int i = 0; i < 1000 && !soon->ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(soon->ready()) << "a worker made it";
  auto made = soon->take();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->height, 1);
}

}  // namespace
