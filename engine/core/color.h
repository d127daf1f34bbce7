// Colours: 8-bit RGB for node tints, RGBA with float channels for particles.
#pragma once

#include <cstdint>

namespace eng {

struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

/// Channels 0..1.
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace eng
