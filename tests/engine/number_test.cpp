// Numbers as text: the same digits as the C library writes and reads in the C locale, for
// ordinary values, ties, the ends of the double range and random bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/number.h"

namespace {

// The format must take an int through its '*' and then a double. The longest fixed text asked for
// here has 30 digits before the point and 4 after it, so 512 bytes do not cut it.
std::string printed(const char* format, int precision, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, precision, v);
  return buf;
}

// Doubles from every part of the range: random bits, plus values like the logs' times and
// coordinates, which sit near ties of 4 to 6 digits.
std::vector<double> sampleDoubles() {
  // Here are both zeros, exact ties (2.5 with no decimals gives "2", to even), values that round
  // up into another digit (999999.5 at six digits gives "1e+06"), and the smallest subnormal,
  // smallest normal and largest double.
  std::vector<double> out = {0.0,
                             -0.0,
                             0.5,
                             2.5,
                             0.125,
                             0.375,
                             999999.5,
                             9.9999995,
                             1e-5,
                             0.0001,
                             1e15,
                             123456789.0,
                             5e-324,
                             2.2250738585072014e-308,
                             1.7976931348623157e308,
                             2.0333333,
                             1.0 / 3,
                             -8.5,
                             1e21,
                             65.53125};
  // The fixed seed makes a failing value come back on the next run.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 4000; ++i) {
    const double v = std::bit_cast<double>(rng());
    if (std::isfinite(v)) out.push_back(v);
    out.push_back(static_cast<double>(rng() % 200000) / 60.0);
    out.push_back(static_cast<double>(static_cast<float>(static_cast<double>(rng() % 100000) / 7)));
  }
  return out;
}

TEST(NumberTest, WritesWhatPrintfWritesInTheCLocale) {
  for (double v : sampleDoubles()) {
    for (int digits : {0, 1, 6, 17})
      ASSERT_EQ(eng::formatGeneral(v, digits), printed("%.*g", digits, v)) << digits << " " << v;
    // From 1e30 up, only the general form is compared.
    if (std::fabs(v) >= 1e30) continue;
    for (int decimals : {0, 1, 3, 4})
      ASSERT_EQ(eng::formatFixed(v, decimals), printed("%.*f", decimals, v)) << v;
  }
  const double inf = INFINITY;
  EXPECT_EQ(eng::formatGeneral(inf), "inf");
  EXPECT_EQ(eng::formatGeneral(-inf), "-inf");
  EXPECT_EQ(eng::formatFixed(NAN, 2), "nan");
}

TEST(NumberTest, ReadsWhatStrtodReadsInTheCLocale) {
  // The smallest double is 4.94...e-324. The text ending in 2327 lies just below half of it and
  // reads as 0, the one ending in 2328 just above and reads as the smallest double.
  // 1.7976931348623158e308 still rounds down to the largest double, while 1e400 becomes infinity
  // and is not refused.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "8.5",
                                    ".5",
                                    "5.",
                                    "+3",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "4.9406564584124654e-324",
                                    "2.4703282292062327e-324",
                                    "2.4703282292062328e-324",
                                    "1.7976931348623158e308",
                                    "0.000000000000000000000000000000000001",
                                    "1E+2",
                                    "inf",
                                    "-Infinity",
                                    "NaN",
                                    "nan(1a_b)"};
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const double v = std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    texts.push_back(printed("%.*g", 17, v));
    // Seventeen digits lead back to v itself; six usually name a neighbouring double.
    texts.push_back(printed("%.*g", 6, v));
    // Halfway between two doubles, written out in full: only exact arithmetic rounds it right.
    const long double mid = (static_cast<long double>(v) + std::nextafter(v, INFINITY)) / 2;
    char buf[1200];
    // One digit, 800 decimals and an exponent fit in 1200 bytes.
    std::snprintf(buf, sizeof buf, "%.800Le", mid);
    texts.push_back(buf);
  }
  texts.push_back(std::string(5000, '1'));  // more digits than are kept
  // The exponent leaves this value in the normal range, so the long tail tests rounding, whereas
  // 5000 ones overflow to infinity.
  texts.push_back("0." + std::string(5000, '3') + "e-300");
  for (const std::string& t : texts) {
    const double want = std::strtod(t.c_str(), nullptr);
    const auto got = eng::parseNumber(t);
    ASSERT_TRUE(got) << t;
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(*got)) << t;
    } else {
      // Comparing bits tells -0 from 0, which == would not. A NaN equals nothing, so it is checked
      // apart.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(want)) << t;
    }
  }
}

TEST(NumberTest, RefusesAnythingButOneNumber) {
  // strtod would skip the blank in " 1", stop early in "1 " and "1e5x", and read "0x10" as 16.
  // Here the whole text must be one decimal number.
  for (const char* t : {"", "-", ".", "e5", "1e", "1e+", "8,5", " 1", "1 ", "1.5.3", "0x10",
                        "infinite", "nan(", "nan(a-b)", "--1", "1e5x"})
    EXPECT_FALSE(eng::parseNumber(t)) << t;
}

}  // namespace
