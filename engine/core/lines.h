// The lines of a text (tables, alias lists), split without a stream: the lines std::getline
// would read, as views into the text.
#pragma once

#include <string_view>
#include <vector>

namespace eng {

/// `text` cut at each '\n' (which no line keeps; a '\r' before it stays); a last line without
/// '\n' counts only when it is not empty, so "" has no lines and "a\n" one.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace eng
