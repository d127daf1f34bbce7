// Numbers as text in one form whatever locale the process runs in: digits, a point before the
// decimals, no grouping. Scripts, logs, tables and plists read and write numbers through these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// The number all of `text` spells ("8.5", "-1e3", ".5", "inf", "nan"), rounded to the nearest
/// double as strtod rounds in the C locale; too large gives infinity. Nothing for anything else
/// ("8,5", " 1", "1e", "0x10").
std::optional<double> parseNumber(std::string_view text);
/// `v` with `digits` significant digits (0 counts as 1), trailing zeros dropped: the text of
/// printf's "%.6g" in the C locale for 6 ("2.03333", "1e+07", "-0", "inf").
std::string formatGeneral(double v, int digits = 6);
/// `v` with `decimals` digits after the point: printf's "%.2f" in the C locale for 2.
std::string formatFixed(double v, int decimals);

}  // namespace eng
