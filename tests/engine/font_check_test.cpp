// Font files are checked before stb_truetype reads them: cut or altered fonts are refused with
// a reason, a label falls back to the next font found under its name, and nothing overflows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>

#include "asset_test_support.h"
#include "engine/assets/font.h"
#include "engine/assets/font_check.h"

using namespace testsupport;

namespace {

// Feeds eng::checkFont intact, cut and altered font bytes, then checks through eng::renderText
// what a label gets from the same kinds of file. The big-endian helpers find and patch fields by
// table tag, so damage lands in a chosen field wherever the font keeps that table. The fixture
// reads the sans font anew for each test, and tests damage copies of it. Tests that render by file
// name write their fonts to temporary folders that serve as pack roots.
const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kPackCff = std::string(TC_PACK_DIR) + "/Marker Felt.ttf";

// The cast through unsigned char matters where char is signed: a byte of 0xFF would otherwise
// widen to 0xFFFFFFFF and swamp the other three. Nothing checks bounds, so at + 3 must lie inside
// the string.
std::uint32_t be32(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i]));
  };
  return (u(at) << 24) | (u(at + 1) << 16) | (u(at + 2) << 8) | u(at + 3);
}
std::uint16_t be16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) |
                                    static_cast<unsigned char>(b[at + 1]));
}
// Overwrites in place and never changes the length, so offsets worked out before a patch still
// hold after it.
void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<std::uint16_t>(v));
}
// The directory record of a table (0 if the font has none).
std::size_t recordOf(const std::string& b, const char* tag) {
  // The table count is at byte 4, and 16-byte records follow the 12-byte header, so record 3
  // starts at 60. No record can start at 0, which leaves 0 free to mean not found.
  for (std::size_t i = 0, n = be16(b, 4); i < n; ++i)
    if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
  return 0;
}
// The offset field follows the record's tag and checksum, four bytes each. Ask only for a table
// the font has: a record of 0 would make this read header bytes as an offset.
std::size_t tableOf(const std::string& b, const char* tag) {
  return be32(b, recordOf(b, tag) + 8);
}

// The first composite glyph's offset in the file (0 if none).
std::size_t firstComposite(const std::string& b, int* index) {
  std::size_t loca = tableOf(b, "loca"), glyf = tableOf(b, "glyf");
  bool longLoca = be16(b, tableOf(b, "head") + 50) == 1;
  int glyphs = be16(b, tableOf(b, "maxp") + 4);
  for (int g = 0; g < glyphs; ++g) {
    // Short loca entries hold half the offset, so an entry of 50 means byte 100; long entries hold
    // it whole. The next entry marks the glyph's end, which is why loca has one entry more than
    // there are glyphs.
    std::size_t a = longLoca ? be32(b, loca + 4 * g) : 2u * be16(b, loca + 2 * g);
    std::size_t e = longLoca ? be32(b, loca + 4 * g + 4) : 2u * be16(b, loca + 2 * g + 2);
    // Equal offsets mean an empty glyph such as the space, which has no header to read. The first
    // header field is a signed contour count, negative for a composite, so the 16 bits must be
    // read as signed.
    if (e > a && static_cast<std::int16_t>(be16(b, glyf + a)) < 0) {
      *index = g;
      return glyf + a;
    }
  }
  return 0;
}

class FontCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running, so no test works on an empty
    // string.
    ASSERT_TRUE(std::filesystem::exists(kSans)) << "fonts-liberation2 is needed";
    sans = readFile(kSans);
  }
  std::string sans;
};

TEST_F(FontCheckTest, AcceptsTheShippedFontsOfBothOutlineKinds) {
  auto check = eng::checkFont(sans);
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.numGlyphs, be16(sans, tableOf(sans, "maxp") + 4));
  EXPECT_EQ(check.cffLength, 0u);
  // The sans font's checks have already run by now; the skip only gives up the CFF half.
  if (!std::filesystem::exists(kPackCff)) GTEST_SKIP() << "the asset pack is not built";
  std::string cff = readFile(kPackCff);
  auto c = eng::checkFont(cff);
  EXPECT_TRUE(c.ok) << c.problem;
  // Table tags are four bytes long, so the trailing space is part of the name and the comparison
  // fails without it.
  EXPECT_EQ(c.cffOffset, tableOf(cff, "CFF "));
  EXPECT_EQ(c.cffLength, be32(cff, recordOf(cff, "CFF ") + 12));
}

// The fuzzing seeds are small fonts made to reach every path of the reader: each character map
// format, both glyph index formats, kern and both GPOS pair formats, simple and composite glyphs.
TEST_F(FontCheckTest, AcceptsAndDrawsTheHandMadeSeedFonts) {
  std::string dir = std::string(TC_SOURCE_DIR) + "/tests/fuzz/corpus/font";
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ttf") continue;
    ++fonts;
    std::string bytes = readFile(entry.path().string());
    auto check = eng::checkFont(bytes);
    EXPECT_TRUE(check.ok) << entry.path() << ": " << check.problem;
    EXPECT_EQ(check.numGlyphs, 6) << entry.path();
    std::string problem;
    // The text holds a pair that is usually kerned, a space and a two-byte UTF-8 letter.
    auto image = eng::renderTextWithFontBytes(bytes, "AV e\xc3\xa9", 40, 0, 0, 0, 0, &problem);
    ASSERT_TRUE(image) << entry.path() << ": " << problem;
    EXPECT_GT(image->width, 40) << entry.path();
    int inked = 0;
    // Starts at byte 3 and steps by 4 to read alpha alone, counting pixels that are more than half
    // covered.
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) inked += image->rgba[i] > 128;
    EXPECT_GT(inked, 100) << entry.path();
  }
  // Without this count, a folder with no fonts in it would pass, since the loop would check
  // nothing.
  EXPECT_EQ(fonts, 3);
}

TEST_F(FontCheckTest, RefusesEveryTruncation) {
  // The first three lengths end inside the 12-byte header, and 12 leaves a header with no
  // directory. The last one cuts 1000 bytes into the glyph data.
  for (std::size_t n : {std::size_t{0}, std::size_t{4}, std::size_t{11}, std::size_t{12},
                        std::size_t{100}, std::size_t{1000}, std::size_t{4000}, std::size_t{20000},
                        sans.size() / 2, tableOf(sans, "glyf") + 1000}) {
    auto check = eng::checkFont(sans.substr(0, n));
    EXPECT_FALSE(check.ok) << n << " bytes";
    EXPECT_FALSE(check.problem.empty()) << n << " bytes";
  }
}

TEST_F(FontCheckTest, RefusesOffsetsAndCountsThatLeadOutside) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // Each entry breaks one kind of field and leaves the length alone, so a refusal comes from that
  // field and not from a short file.
  const Case cases[] = {
      {"collection", [](std::string& b) { b.replace(0, 4, "ttcf"); }},
      {"table count", [](std::string& b) { put16(b, 4, 0xFFFF); }},
      {"glyf past the end",
       [](std::string& b) {
         // An offset equal to the file size is the smallest one that leaves no byte of the table
         // inside.
         put32(b, recordOf(b, "glyf") + 8, static_cast<std::uint32_t>(b.size()));
       }},
      {"units per em 0", [](std::string& b) { put16(b, tableOf(b, "head") + 18, 0); }},
      {"loca format 2", [](std::string& b) { put16(b, tableOf(b, "head") + 50, 2); }},
      {"no long metrics", [](std::string& b) { put16(b, tableOf(b, "hhea") + 34, 0); }},
      {"more glyphs than loca", [](std::string& b) { put16(b, tableOf(b, "maxp") + 4, 0xFFFF); }},
      {"glyph past glyf", [](std::string& b) { put32(b, tableOf(b, "loca") + 4, 0x7FFFFFF0); }},
      {"composite of itself",
       [](std::string& b) {
         int g = 0;
         std::size_t at = firstComposite(b, &g);
         // Offset 0 would put the patch into the table directory, and the font would be refused
         // for the wrong reason. The assertion leaves only this lambda, not the test.
         ASSERT_NE(at, 0u);
         // The component's glyph index follows the 10-byte glyph header and 2 bytes of flags.
         // Pointing it at the glyph itself makes a loop that a reader following components would
         // never leave.
         put16(b, at + 12, static_cast<std::uint16_t>(g));
       }},
      {"cmap subtable outside",
       [](std::string& b) {
         std::size_t cmap = tableOf(b, "cmap");
         // Every subtable offset is changed, so no intact subtable is left to choose instead.
         for (int i = 0; i < be16(b, cmap + 2); ++i) put32(b, cmap + 8 + 8 * i, 0x00FFFFFF);
       }},
      {"cmap search header",
       [](std::string& b) {
         std::size_t cmap = tableOf(b, "cmap");
         for (int i = 0; i < be16(b, cmap + 2); ++i) {
           std::size_t sub = cmap + be32(b, cmap + 8 + 8 * i);
           if (be16(b, sub) == 4) put16(b, sub + 12, 0xFFFE);  // range shift
         }
       }},
      {"GPOS lookup list outside",
       [](std::string& b) { put16(b, tableOf(b, "GPOS") + 8, 0xFFF0); }},
  };
  // The untouched font has to pass first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(eng::checkFont(sans).ok);
  for (const Case& c : cases) {
    std::string bad = sans;
    c.damage(bad);
    auto check = eng::checkFont(bad);
    EXPECT_FALSE(check.ok) << c.what;
    EXPECT_FALSE(check.problem.empty()) << c.what;
  }
}

// Seeded random damage to the small shipped font: each copy is refused or drawn (under the
// sanitizers this shows the accepted ones are read inside their bytes).
TEST_F(FontCheckTest, DamagedFontsAreRefusedOrDrawnSafely) {
  if (!std::filesystem::exists(kPackCff)) GTEST_SKIP() << "the asset pack is not built";
  std::string good = readFile(kPackCff);
  TempDir dir;
  PackRoot root{dir.path()};
  WarningLog warnings;
  // A fixed seed gives mt19937 the same sequence everywhere, so a failing copy can be made again.
  std::mt19937 rng(13);
  int refused = 0;
  const int kCopies = 60;
  for (int i = 0; i < kCopies; ++i) {
    std::string bad = good;
    for (int k = 0; k < 8; ++k) {
      std::size_t at =
          rng() % std::min<std::size_t>(bad.size(), 2048);  // the directory and headers
      bad[at] = static_cast<char>(rng());
    }
    // Each copy gets its own name, so a font loaded for an earlier copy can't answer for this one.
    std::string name = dir.tag() + "-" + std::to_string(i) + ".ttf";
    writeFile(dir / name, bad);
    refused += !eng::checkFont(bad).ok;
    // The result is ignored because a picture and none are both allowed; what counts is that the
    // call returns.
    eng::renderText(name, "Tiny 911 Clinic", 40, 0, 0, 0, 0);
  }
  EXPECT_GT(refused, 0);
  // Each refused copy must also have been reported when it was rendered.
  EXPECT_GE(warnings.countMentioning("bad font"), refused);
}

TEST_F(FontCheckTest, ATruncatedFontWarnsOnceAndTheNextFontDrawsTheText) {
  TempDir front, back;
  std::string name = front.tag() + "-arial.ttf";
  writeFile(front / name, sans.substr(0, 4000));
  writeFile(back / name, sans);
  PackRoot root{back.path()};
  // Placed in front, the cut file is found before the whole one of the same name.
  eng::AssetPack::instance().addRootFront(front.path());
  WarningLog warnings;
  auto first = eng::renderText(name, "100", 40, 0, 0, 0, 0);
  // Different text asks for a new picture, so the font is needed again and a repeated warning
  // would show.
  auto again = eng::renderText(name, "42", 40, 0, 0, 0, 0);
  ASSERT_TRUE(first && again);
  EXPECT_GT(first->width, 20);
  EXPECT_GT(first->height, 20);
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.countMentioning("bad font " + (front / name)), 1);

  // With no other font under the name the text is not shown, still after a single warning
  // for the file and one for the name.
  std::string lone = front.tag() + "-lone.ttf";
  writeFile(front / lone, sans.substr(0, 4000));
  WarningLog w2;
  EXPECT_FALSE(eng::renderText(lone, "100", 40, 0, 0, 0, 0));
  EXPECT_FALSE(eng::renderText(lone, "100", 40, 0, 0, 0, 0));
  EXPECT_EQ(w2.count(), 2);
  EXPECT_EQ(w2.countMentioning("no usable font"), 1);
}

}  // namespace
