// printf-style formatting into std::string ("Level%d.png" with 3 -> "Level3.png").
#pragma once

#include <string>

namespace eng {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace eng
