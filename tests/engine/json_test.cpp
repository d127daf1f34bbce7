// The JSON text of the logs and dumps: strings escaped so that a line stays one JSON value, and
// numbers short, with no negative zero.
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Json, StringsAreQuotedWithTheirSpecialCharactersEscaped) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"LegPalmDoctorPlay", R"("LegPalmDoctorPlay")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\pack", R"("C:\\pack")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      {"\x7f", "\"\x7f\""},                                  // DEL is no control character in JSON
      {"Marker Felt \xc3\xa9", "\"Marker Felt \xc3\xa9\""},  // UTF-8 passes through
  };
  for (const auto& c : cases) EXPECT_EQ(eng::jsonString(c.in), c.out) << c.out;
}

TEST(Json, NumbersHaveSixSignificantDigitsAndNoNegativeZero) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {0, "0"},
      {384, "384"},
      {-2.5, "-2.5"},
      {1.0 / 60, "0.0166667"},
      {1337.5678, "1337.57"},
      {1234567, "1.23457e+06"},
      {4e-7, "0"},
      {-4e-7, "0"},
      {-0.0, "0"},
      {6e-7, "6e-07"},
      {100000, "100000"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::jsonNumber(c.in), c.out) << c.in;
}

}  // namespace
