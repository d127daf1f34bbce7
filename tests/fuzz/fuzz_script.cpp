// Replay scripts: the parser, and the bounds it promises on what it returns.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replay::ParseError error{0, {}};
  auto commands =
      replay::parseScript(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!commands) return 0;
  for (const auto& c : *commands)
    for (float v : c.numbers)
      if (!std::isfinite(v)) __builtin_trap();  // every number is usable as it stands
  return 0;
}
