// JSON text for the logs and dumps the engine's programs write: quoted strings and short numbers.
#pragma once

#include <string>

namespace eng {

/// `s` as a JSON string, quotes included (control characters escaped).
std::string jsonString(const std::string& s);
/// `v` with six significant digits; values within 5e-7 of zero are written as 0.
std::string jsonNumber(double v);

}  // namespace eng
