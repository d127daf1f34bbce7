// UTF-8 both ways: code points of 1 to 4 bytes, and malformed input as U+FFFD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf8.h"

namespace {

// Checks the UTF-8 helpers on fixed strings. Code points are encoded one after another into a
// single string and decoded again, so a wrong length for one would shift those after it. Tables
// then feed decodeUtf8 malformed bytes and give printable text that must be cut, escaped or kept.
TEST(Utf8Test, CodePointsOfEachLengthGoThereAndBack) {
  const std::vector<char32_t> points = {U'A', 0xFC, 0x20AC, 0x1F388, 0x10FFFF};
  std::string text;
  for (char32_t c : points) eng::appendUtf8(text, c);
  EXPECT_EQ(text, "A\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\x88\xf4\x8f\xbf\xbf");
  EXPECT_EQ(eng::decodeUtf8(text), points);
}

// A bad sequence yields one U+FFFD per byte here, not one per sequence: the three bytes of the
// surrogate give three.
TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    const char* text;
    std::vector<char32_t> points;
  };
  const Case cases[] = {
      {"\x80"
       "a",
       {0xFFFD, U'a'}},                                        // a lone continuation byte
      {"\xc3", {0xFFFD}},                                      // cut short
      {"\xc0\xaf", {0xFFFD, 0xFFFD}},                          // overlong
      {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
      {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(eng::decodeUtf8(c.text), c.points) << c.text;
}

// The cut counts characters, not bytes: 39 x's and one three-byte character make 40, so that
// character stays whole and "..." follows.
TEST(Utf8Test, PrintableTextIsCutAndEscaped) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"8.5", "8.5"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\n\x7f", "\\x01\\x0a\\x7f"},
      {"\xff\xc3", "\\xff\\xc3"},  // no valid sequence
      {"\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\x88", "\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\x88"},  // kept
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // U+FFFD itself is valid
      {std::string(10 << 20, '7'), std::string(40, '7') + "..."},
      {std::string(39, 'x') + "\xe2\x82\xac\xe2\x82\xac", std::string(39, 'x') + "\xe2\x82\xac..."},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::printable(c.text), c.shown);
}

}  // namespace
