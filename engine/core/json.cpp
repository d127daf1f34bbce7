/*
 * Escapes strings byte by byte and shortens numbers, each function standing alone with no shared
 * state.
 */
#include "engine/core/json.h"

#include <cmath>
#include <cstdio>

#include "engine/core/number.h"

namespace eng {

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare below 0x20 and pass through
  // unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string jsonNumber(double v) {
  // Also turns -0.0 into plain 0.
  if (std::fabs(v) < 5e-7) v = 0;
  return formatGeneral(v, 6);
}

}  // namespace eng
