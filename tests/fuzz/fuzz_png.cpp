// Pictures: any bytes through the decoder (PNG and the other formats it recognises).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = eng::decodeImage(std::string(reinterpret_cast<const char*>(data), size));
  if (image && image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
    __builtin_trap();
  return 0;
}
