// Label: TrueType text through the asset pack into a texture, sized to the text or the box.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "asset_test_support.h"
#include "engine/assets/font.h"
#include "engine/assets/texture.h"
#include "engine/render/draw_list.h"
#include "engine/scene/label.h"

using namespace testsupport;

namespace {

// Renders text with a real font, through labels and through eng::renderText directly, and measures
// the pictures, sizes and quads that come out. SetUp copies the system font into a temporary
// folder as arial.ttf, and that folder is the asset pack, so tests ask for the font by that name.
// Labels from make() are held until TearDown. Wrapping and alignment are judged by the box of
// inked pixels.
const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The inked rectangle of a label picture: columns and rows with any coverage.
struct Ink {
  // The starting values lie beyond any pixel, so the first inked one sets all four. A maxX still
  // at -1 means that none was found.
  int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
  bool empty() const { return maxX < 0; }
};

Ink inkOf(const eng::Image& img) {
  Ink ink;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Reads the alpha byte: in a picture 10 wide, pixel (3, 2) has it at (2 * 10 + 3) * 4 + 3 =
      // 95. The threshold of 64 leaves out faint smoothed edges.
      if (img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] > 64) {
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
  }
  return ink;
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kSans)) << "fonts-liberation2 is needed";
    std::filesystem::copy_file(kSans, dir / "arial.ttf");
  }
  void TearDown() override {
    // The labels' own references go first and the pool's after them, while the font folder still
    // exists, because members are destroyed only after TearDown.
    for (eng::Label* l : held_) l->release();
    eng::drainAutoreleasePool();
  }
  // With the default dims the label takes the size of its text. The extra reference keeps it alive
  // for the whole test, whatever the pool does.
  eng::Label* make(const std::string& text, const std::string& font = "arial.ttf", float size = 40,
                   eng::Size dims = {}, eng::TextHAlign h = eng::TextHAlign::Left,
                   eng::TextVAlign v = eng::TextVAlign::Top) {
    eng::Label* l = eng::Label::createWithTTF(text, font, size, dims, h, v);
    l->retain();
    held_.push_back(l);
    return l;
  }
  TempDir dir;
  // Declared after dir because it is built from dir's path, and for the same reason it is
  // destroyed first.
  PackRoot root{dir.path()};
  std::vector<eng::Label*> held_;
};

TEST_F(LabelTest, RealFontGivesTextSizedPicture) {
  eng::Label* l = make("0");
  eng::Size s = l->getContentSize();
  EXPECT_GT(s.width, 10);
  EXPECT_LT(s.width, 40);
  // One line of a 40 px font: ascent to descent is about 1.1 em.
  EXPECT_GE(s.height, 40);
  EXPECT_LE(s.height, 50);
  EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
  ASSERT_TRUE(l->getTexture());
  EXPECT_EQ(l->getTexture()->width(), static_cast<int>(s.width));
  EXPECT_EQ(l->getTexture()->height(), static_cast<int>(s.height));
  const auto& px = l->getTexture()->image().rgba;
  bool inked = false, white = true;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    inked |= px[i + 3] > 200;
    // Every pixel has to be white, even a clear one: the shape is in the alpha alone, and the text
    // colour comes in when the label is drawn.
    white &= px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
  }
  EXPECT_TRUE(inked);
  EXPECT_TRUE(white);
}

TEST_F(LabelTest, SetStringRendersOnlyOnChange) {
  eng::Label* l = make("2");
  auto first = l->getTexture();
  float narrow = l->getContentSize().width;
  l->setString("2");
  EXPECT_EQ(l->getTexture(), first);
  l->setString("100");
  EXPECT_NE(l->getTexture(), first);
  EXPECT_EQ(l->getString(), "100");
  // Three digits of equal width come to about three times one digit; 2.5 leaves room for rounding
  // and side gaps.
  EXPECT_GT(l->getContentSize().width, 2.5f * narrow);
}

TEST_F(LabelTest, LinesStackAndLongTextWrapsInAFixedWidth) {
  float one = make("Ag")->getContentSize().height;
  float two = make("Ag\nAg")->getContentSize().height;
  EXPECT_GT(two, 1.9f * one);
  EXPECT_LT(two, 2.5f * one);

  // The width is fixed at 100 and a height of 0 leaves it free, so wrapping shows up as a taller
  // picture.
  auto wrapped = eng::renderText("arial.ttf", "one two three four five six", 20, 100, 0, 0, 0);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->width, 100);
  EXPECT_GT(wrapped->height, 3 * 20);  // at least three lines
  Ink ink = inkOf(*wrapped);
  EXPECT_LE(ink.maxX, 99);
}

TEST_F(LabelTest, KerningTightensPairs) {
  auto a = eng::renderText("arial.ttf", "A", 100, 0, 0, 0, 0);
  auto v = eng::renderText("arial.ttf", "V", 100, 0, 0, 0, 0);
  auto av = eng::renderText("arial.ttf", "AV", 100, 0, 0, 0, 0);
  ASSERT_TRUE(a && v && av);
  // Unkerned, the pair would be about as wide as its two letters together. The 3 pixels keep the
  // rounding of three separate widths from passing as kerning.
  EXPECT_LT(av->width, a->width + v->width - 3);
}

TEST_F(LabelTest, AlignmentInsideFixedDimensions) {
  struct Case {
    eng::TextHAlign h;
    eng::TextVAlign v;
  };
  const Case cases[] = {{eng::TextHAlign::Left, eng::TextVAlign::Top},
                        {eng::TextHAlign::Center, eng::TextVAlign::Center},
                        {eng::TextHAlign::Right, eng::TextVAlign::Bottom}};
  for (const auto& c : cases) {
    eng::Label* l = make("Hi", "arial.ttf", 30, {300, 200}, c.h, c.v);
    EXPECT_EQ(l->getContentSize(), eng::Size(300, 200));
    Ink ink = inkOf(l->getTexture()->image());
    ASSERT_FALSE(ink.empty());
    // The last column is 299 and the last row 199, so ink ending at column 295 leaves a right
    // margin of 4.
    int left = ink.minX, right = 299 - ink.maxX, top = ink.minY, bottom = 199 - ink.maxY;
    SCOPED_TRACE(::testing::Message()
                 << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v));
    switch (c.h) {
      case eng::TextHAlign::Left:
        EXPECT_LT(left, 8);
        break;
      case eng::TextHAlign::Center:
        EXPECT_NEAR(left, right, 6);
        break;
      case eng::TextHAlign::Right:
        EXPECT_LT(right, 8);
        break;
    }
    switch (c.v) {
      case eng::TextVAlign::Top:
        EXPECT_LT(top, 15);
        break;
      case eng::TextVAlign::Center:
        // The tolerance is wider than for columns because the whole line is centred, and "Hi" has
        // nothing below the baseline to balance the space there.
        EXPECT_NEAR(top, bottom, 12);
        break;
      case eng::TextVAlign::Bottom:
        EXPECT_LT(bottom, 15);
        break;
    }
  }
}

TEST_F(LabelTest, MissingFontGivesEmptyLabelAndOneWarning) {
  // The folder's tag keeps the name unlike those of other tests, so a warning already given for
  // one of them can't hide this one.
  const std::string font = "missing-" + dir.tag() + ".ttf";
  WarningLog log;
  eng::Label* a = make("hello", font);
  eng::Label* b = make("again", font);
  // New text makes the label look for the font a third time, and the count below must still be
  // one.
  b->setString("changed");
  EXPECT_EQ(a->getContentSize(), eng::Size(0, 0));
  EXPECT_FALSE(a->getTexture());
  eng::DrawList list;
  // A label without a texture must take a draw call and add nothing to the list.
  a->draw(list, eng::Affine::identity(), 255);
  EXPECT_TRUE(list.quads().empty());
  EXPECT_EQ(log.count(), 1);
  EXPECT_EQ(log.countMentioning(font), 1);
}

TEST_F(LabelTest, DrawsOneQuadWithColourAndOpacity) {
  eng::Label* l = make("Go");
  l->setTextColor({10, 20, 30});
  eng::Size s = l->getContentSize();
  eng::DrawList list;
  // Moves by (100, 50) without scaling or turning, so corner 0 must land exactly there and corner
  // 3 one label size further.
  eng::Affine shift{1, 0, 0, 1, 100, 50};
  l->draw(list, shift, 128);
  ASSERT_EQ(list.quads().size(), 1u);
  const eng::Quad& q = list.quads()[0];
  EXPECT_EQ(q.texture, l->getTexture());
  EXPECT_EQ((std::vector<int>{q.r, q.g, q.b, q.a}), (std::vector<int>{10, 20, 30, 128}));
  EXPECT_FLOAT_EQ(q.v[0].x, 100);
  EXPECT_FLOAT_EQ(q.v[0].y, 50);
  EXPECT_FLOAT_EQ(q.v[3].x, 100 + s.width);
  EXPECT_FLOAT_EQ(q.v[3].y, 50 + s.height);
}

TEST_F(LabelTest, Utf8AndEmptyText) {
  // Each accented letter is two bytes. The hex escape ends at the t, which is not a hex digit.
  auto accent = eng::renderText("arial.ttf", "\xC3\xA9t\xC3\xA9", 30, 0, 0, 0, 0);
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte letter that the string ends before
  // completing. Text must still come out, with the broken bytes not failing the whole call.
  auto broken = eng::renderText("arial.ttf", "a\xFF\xC3", 30, 0, 0, 0, 0);
  ASSERT_TRUE(accent && broken);
  EXPECT_FALSE(inkOf(*accent).empty());
  EXPECT_GT(broken->width, 0);
  eng::Label* empty = make("");
  EXPECT_EQ(empty->getContentSize(), eng::Size(0, 0));
  // A label that began empty must still render once it is given text.
  empty->setString("x");
  EXPECT_GT(empty->getContentSize().width, 0);
}

}  // namespace
