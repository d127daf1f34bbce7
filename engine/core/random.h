// The shared random engine the game draws from; seedable for reproducible runs.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

/// The one process-wide 32-bit Mersenne Twister.
std::mt19937& randomEngine();
/// Reseeds the shared engine (the command line's --seed).
void seedRandom(std::uint32_t seed);
/// A uniform draw over the closed range [lo, hi], the same on every platform (lo when hi < lo).
int randomInt(int lo, int hi);

}  // namespace eng
