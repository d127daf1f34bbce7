// The shared random engine's integer draws: uniform over the closed range, and the same numbers
// as libstdc++'s distribution (the native build's results stay as they were), so a libc++ build
// (the browser's) plays the same game.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace {

const std::pair<int, int> kRanges[] = {{1, 6},       {0, 0},        {-5, 5},           {100, 640},
                                       {0, INT_MAX}, {INT_MIN, -1}, {INT_MIN, INT_MAX}};

TEST(RandomTest, DrawsStayInTheClosedRangeAndReachBothEnds) {
  eng::seedRandom(7);
  for (auto [lo, hi] : kRanges) {
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
      int v = eng::randomInt(lo, hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      sawLo |= v == lo;
      sawHi |= v == hi;
    }
    if (static_cast<long long>(hi) - lo < 100) {
      EXPECT_TRUE(sawLo && sawHi) << lo << ".." << hi;
    }
  }
  EXPECT_EQ(eng::randomInt(3, 2), 3);
}

#if defined(__GLIBCXX__)
TEST(RandomTest, GivesLibstdcxxsNumbersForTheSameSeed) {
  for (std::uint32_t seed : {1u, 5489u, 4294967295u}) {
    eng::seedRandom(seed);
    std::mt19937 reference(seed);
    for (int round = 0; round < 3000; ++round) {
      auto [lo, hi] = kRanges[round % std::size(kRanges)];
      std::uniform_int_distribution<int> dist(lo, hi);
      ASSERT_EQ(eng::randomInt(lo, hi), dist(reference)) << "seed " << seed << " draw " << round;
    }
    EXPECT_EQ(eng::randomEngine()(), reference()) << "both consumed the same draws";
  }
}
#endif

}  // namespace
