// Pictures on atlas pages: the texture cache resolves a name to its page and part, sprites'
// quads draw from the page, loose files in front of the pack win, and a scene's own copies of
// shared pictures are preferred.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"

using namespace testsupport;

namespace {

class AtlasTest : public ::testing::Test {
 protected:
  static constexpr const char* kHeader =
      "name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n";
  void SetUp() override {
    cache.clear();
    cache.useGroups({});
    writeFile(dir / "pack/a.png", pngBytes(gradient(5, 3)));
    writeFile(dir / "pack/b.png", pngBytes(gradient(2, 2)));
    writeFile(dir / "pack/c.png", pngBytes(gradient(4, 4)));
    // "a.png" is 5 x 3 with its visible 3 x 2 part at (1, 0); "b.png" fills its 2 x 2 part;
    // "c.png" is on the shell's page and has a copy on the level's.
    writeFile(dir / "pack/atlas.tsv",
              std::string(kHeader) +
                  "a.png\tatlas-shell-0.png\t2\t2\t3\t2\t1\t0\t5\t3\t24\t12\n"
                  "b.png\tatlas-shell-0.png\t10\t2\t2\t2\t0\t0\t2\t2\t24\t12\n"
                  "c.png\tatlas-level3-0.png\t2\t2\t4\t4\t0\t0\t4\t4\t8\t8\n"
                  "c.png\tatlas-shell-0.png\t16\t6\t4\t4\t0\t0\t4\t4\t24\t12\n");
    eng::AssetPack::instance().clearRoots();
    eng::AssetPack::instance().addRoot(dir / "pack");
  }
  void TearDown() override {
    cache.clear();
    cache.useGroups({});
  }
  /// Pixel (x, y) of a picture, y from the top.
  static std::vector<std::uint8_t> pixel(const eng::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  TempDir dir;
  PackRoot root{dir.path()};
  eng::TextureCache& cache = eng::TextureCache::instance();
};

TEST_F(AtlasTest, PictureKeepsItsSizeAndDrawsItsPartFromThePage) {
  WarningLog log;
  auto a = cache.get("a.png");
  ASSERT_TRUE(a && a->page());
  EXPECT_EQ(a->width(), 5);
  EXPECT_EQ(a->height(), 3);
  EXPECT_EQ(a->page()->name(), "atlas-shell-0.png");
  EXPECT_EQ(a->page()->width(), 24);
  EXPECT_EQ(a->page()->height(), 12);
  auto b = cache.get("b.png");
  EXPECT_EQ(b->page(), a->page()) << "one page, composed once";

  // The page holds each part at its place and repeats its edge two pixels around it.
  const eng::Image& page = a->page()->image();
  const eng::Image picture = gradient(5, 3);
  EXPECT_EQ(pixel(page, 2, 2), pixel(picture, 1, 0));  // the part's top-left corner
  EXPECT_EQ(pixel(page, 4, 3), pixel(picture, 3, 1));  // its bottom-right corner
  EXPECT_EQ(pixel(page, 0, 0), pixel(picture, 1, 0));  // extruded corner
  EXPECT_EQ(pixel(page, 6, 3), pixel(picture, 3, 1));  // extruded right edge
  EXPECT_EQ(pixel(page, 3, 5), pixel(picture, 2, 1));  // extruded bottom edge
  EXPECT_EQ(pixel(page, 7, 2)[3], 0) << "nothing between the parts";
  EXPECT_EQ(pixel(page, 10, 2), pixel(gradient(2, 2), 0, 0));

  struct Case {
    bool flip;
    float leftU;  // u at the quad's left edge
  };
  for (const Case& c : {Case{false, 2 / 24.0f}, Case{true, 5 / 24.0f}}) {
    eng::DrawList list;
    list.addRect(a, {0, 0, 5, 3}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 255, 255, 255,
                 c.flip);
    ASSERT_EQ(list.quads().size(), 1u);
    const eng::Quad& q = list.quads()[0];
    EXPECT_EQ(q.texture, a->page());
    // Only the visible part is drawn: picture columns 1..4 and rows 0..2 from the top, which
    // are y 1..3 (y up); mirrored, columns 1..4 land on x 1..4 as well.
    EXPECT_FLOAT_EQ(q.v[0].x, 1);
    EXPECT_FLOAT_EQ(q.v[0].y, 1);
    EXPECT_FLOAT_EQ(q.v[3].x, 4);
    EXPECT_FLOAT_EQ(q.v[3].y, 3);
    EXPECT_FLOAT_EQ(q.v[0].u, c.leftU) << "flip " << c.flip;
    EXPECT_FLOAT_EQ(q.v[0].v, 4 / 12.0f);  // bottom edge: page row 4
    EXPECT_FLOAT_EQ(q.v[3].v, 2 / 12.0f);  // top edge: page row 2
  }

  // A progress bar's revealed strip that holds none of the visible part draws nothing; two
  // pictures of one page are one batch.
  eng::DrawList list;
  list.addRect(a, {0, 0, 0.5f, 3}, {0, 0, 0.1f, 1}, eng::Affine::identity(), 255, 255, 255, 255);
  EXPECT_TRUE(list.quads().empty());
  list.addRect(a, {0, 0, 5, 3}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 255, 255, 255);
  list.addRect(b, {0, 0, 2, 2}, {0, 0, 1, 1}, eng::Affine::identity(), 255, 255, 255, 255);
  EXPECT_EQ(list.batchCount(), 1);
  EXPECT_EQ(log.count(), 0);
}

TEST_F(AtlasTest, LooseFileInFrontOfThePackWinsAndLeavesThePageAlone) {
  writeFile(dir / "original/a.png", pngBytes(gradient(9, 9)));
  eng::AssetPack::instance().addRootFront(dir / "original");
  WarningLog log;
  auto a = cache.get("a.png");
  EXPECT_FALSE(a->page());
  EXPECT_EQ(a->width(), 9);
  auto b = cache.get("b.png");
  ASSERT_TRUE(b->page());
  EXPECT_EQ(b->width(), 2);
  EXPECT_EQ(log.count(), 0) << "the page is drawn with the pack's own a.png";
}

// The page a picture on several pages is taken from follows the groups the scene names: its
// own page set, else its own group's, else the first shared group that has a copy, else the
// picture's first row. Nothing about the names themselves counts.
TEST_F(AtlasTest, SceneTakesTheCopyOnThePagesOfTheGroupsItNames) {
  writeFile(dir / "pack/atlas.tsv",
            std::string(kHeader) +
                "c.png\tatlas-level3-0.png\t2\t2\t4\t4\t0\t0\t4\t4\t8\t8\n"
                "c.png\tatlas-level3-view2-0.png\t2\t2\t4\t4\t0\t0\t4\t4\t8\t8\n"
                "c.png\tatlas-shell-0.png\t16\t6\t4\t4\t0\t0\t4\t4\t24\t12\n");
  cache.clear();
  struct Case {
    eng::SceneGroups groups;
    const char* page;
  };
  const Case cases[] = {
      {{.shared = {"shell"}, .own = "level3"}, "atlas-level3-0.png"},
      {{.shared = {"shell"}, .own = "level3", .scene = "view2"}, "atlas-level3-view2-0.png"},
      {{.shared = {"shell"}, .own = "level3", .scene = "view1"}, "atlas-level3-0.png"},
      {{.shared = {"shell"}}, "atlas-shell-0.png"},
      {{.shared = {"shell"}, .own = "level5"}, "atlas-shell-0.png"},
      {{.shared = {"splash", "shell"}}, "atlas-shell-0.png"},
      {{.scene = "view2"}, "atlas-level3-0.png"},  // a page set only within its own group
      {{.own = "level5"}, "atlas-level3-0.png"},
      {{}, "atlas-level3-0.png"},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.groups.names()) + " " + c.groups.scene;
    cache.useGroups(c.groups);
    auto t = cache.get("c.png");
    ASSERT_TRUE(t && t->page()) << what;
    EXPECT_EQ(t->page()->name(), c.page) << what;
    EXPECT_EQ(t->name(), "c.png");
  }
}

TEST_F(AtlasTest, PictureMissingFromThePackIsThePlaceholderAndItsPageStillServes) {
  writeFile(dir / "pack/atlas.tsv",
            std::string(kHeader) +
                "gone.png\tatlas-shell-0.png\t2\t2\t2\t2\t0\t0\t2\t2\t24\t12\n"
                "b.png\tatlas-shell-0.png\t10\t2\t2\t2\t0\t0\t2\t2\t24\t12\n");
  cache.clear();
  WarningLog log;
  auto gone = cache.get("gone.png");
  EXPECT_TRUE(gone->isPlaceholder());
  EXPECT_GE(log.countMentioning("gone.png"), 1);
  auto b = cache.get("b.png");
  ASSERT_TRUE(b->page());
  EXPECT_EQ(pixel(b->page()->image(), 10, 2), pixel(gradient(2, 2), 0, 0));
}

}  // namespace

TEST_F(AtlasTest, TableReadAgainAddsPagesAndKeepsWhatWasMade) {
  // First only a.png's row (the browser's first bundle), then the whole table.
  writeFile(dir / "pack/atlas.tsv",
            std::string(kHeader) + "a.png\tatlas-shell-0.png\t2\t2\t3\t2\t1\t0\t5\t3\t24\t12\n");
  cache.clear();
  auto a = cache.get("a.png");
  ASSERT_TRUE(a && a->page());
  writeFile(dir / "pack/atlas.tsv", std::string(kHeader) +
                                        "a.png\tatlas-shell-0.png\t2\t2\t3\t2\t1\t0\t5\t3\t24\t12\n"
                                        "b.png\tatlas-shell-1.png\t2\t2\t2\t2\t0\t0\t2\t2\t8\t8\n");
  cache.rereadAtlas();
  EXPECT_EQ(cache.get("a.png"), a) << "the picture made before stays";
  auto b = cache.get("b.png");
  ASSERT_TRUE(b && b->page()) << "b.png is on its page now";
  EXPECT_EQ(b->page()->name(), "atlas-shell-1.png");
  EXPECT_EQ(pixel(b->page()->image(), 2, 2), pixel(gradient(2, 2), 0, 0));
}

TEST_F(AtlasTest, RowsWithoutTenNumbersAfterTheirTwoNamesAreRefused) {
  writeFile(dir / "pack/atlas.tsv",
            std::string(kHeader) +
                "a.png\tatlas-shell-0.png\t2\t2\t3\t2\t1\t0\t5\t3\t24\t12\r\n"  // CR LF: still read
                "b.png\tatlas-shell-0.png\t10\t2\t2\t2\t0\t0\t2\t2\t24\n"       // nine numbers
                "c.png\tatlas-shell-0.png\t16\t6\t4\tfour\t0\t0\t4\t4\t24\t12\n");
  cache.clear();
  WarningLog log;
  auto a = cache.get("a.png");
  ASSERT_TRUE(a && a->page());
  EXPECT_EQ(a->page()->width(), 24);
  EXPECT_FALSE(cache.get("b.png")->page());
  EXPECT_FALSE(cache.get("c.png")->page());
  EXPECT_GE(log.countMentioning("atlas.tsv"), 1);
}

// The page is composed through the same lookup as every other read: a link out of the folder
// holding atlas.tsv is refused there too, and each bad picture warns once however often its
// page is composed again.
TEST_F(AtlasTest, PagePicturesAreLookedUpLikeAnyOtherFileAndWarnOnce) {
  writeFile(dir / "outside.png", pngBytes(gradient(5, 3)));
  std::filesystem::remove(dir / "pack/a.png");
  std::filesystem::create_symlink(dir / "outside.png", dir / "pack/a.png");
  writeFile(dir / "pack/b.png", "not a picture");
  cache.useGroups({.shared = {"shell"}});  // c.png from the shell's page, a.png's and b.png's
  WarningLog log;
  for (int round = 0; round < 3; ++round) {
    auto a = cache.get("a.png");
    EXPECT_TRUE(a->isPlaceholder()) << "drawn from outside the folder";
    EXPECT_FALSE(a->page());
    auto c = cache.get("c.png");
    ASSERT_TRUE(c->page());
    EXPECT_EQ(pixel(c->page()->image(), 2, 2)[3], 0) << "nothing of a.png on the page";
    EXPECT_TRUE(cache.get("b.png")->isPlaceholder());
    a.reset();
    c.reset();
    cache.purgeUnused();  // the page goes and is composed again next round
  }
  EXPECT_EQ(log.countMentioning("a link leads out of its asset folder"), 1);
  EXPECT_EQ(log.countMentioning("\"b.png\" is missing or not 2 x 2"), 1);
  EXPECT_EQ(log.countMentioning("a.png"), 1);
  EXPECT_EQ(log.countMentioning("b.png"), 1);
}
