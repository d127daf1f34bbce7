// Checks TrueType bytes before stb_truetype reads them: stb_truetype follows every offset and
// count in the file unchecked, so everything it will read must be proven to lie inside the file.
#pragma once

#include <string>

namespace eng {

/// Fonts larger than this are refused.
constexpr std::size_t kMaxFontBytes = 64u << 20;

struct FontCheck {
  bool ok = false;
  std::string problem;  // why the font was refused (empty when ok)
  int numGlyphs = 0;    // glyph indices from 0 to numGlyphs - 1 are safe to pass on
  // CFF outlines: the table's place in the file (length 0 for TrueType outlines). stb_truetype
  // reads CFF data through bounds-checked buffers, but gives the table a fixed length of 512 MiB
  // of its own; the font must be opened with this length instead.
  std::size_t cffOffset = 0, cffLength = 0;
};

/// Walks the table directory and every table stb_truetype reads (cmap with the subtable it picks,
/// head, hhea, hmtx, maxp, loca, every glyph in glyf, kern and GPOS) the way stb_truetype will.
/// Only a single font is accepted (no collections).
FontCheck checkFont(const std::string& bytes);

}  // namespace eng
