// UTF-8 to code points and back, for texts that cross into other encodings (fonts, plist
// character references, Java strings).
#pragma once

#include <string>
#include <vector>

namespace eng {

/// Appends code point `cp` (at most U+10FFFF) as UTF-8: 1 to 4 bytes.
void appendUtf8(std::string& out, char32_t cp);
/// The code points of UTF-8 `text`; a malformed, overlong or surrogate sequence gives U+FFFD
/// for its first byte.
std::vector<char32_t> decodeUtf8(const std::string& text);
/// `text` fit to quote in a message: valid UTF-8 kept, control characters and bytes of no valid
/// sequence as \xNN, cut after `most` characters with "..." (e.g. a bad 10 MB word).
std::string printable(const std::string& text, std::size_t most = 40);

}  // namespace eng
