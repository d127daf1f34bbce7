// Fonts: the bytes are checked and, when accepted, text is laid out and drawn with them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Letters, digits, a kerning pair, an accented letter (a composite glyph in most fonts) and
  // a character beyond the first plane.
  eng::renderTextWithFontBytes(bytes, "AV Tiny 911\nclinic \xc3\xa9\xf0\x9f\x98\x80", 24, 0, 0, 1,
                               0);
  return 0;
}
