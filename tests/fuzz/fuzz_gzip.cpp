// Compressed streams: gzip members and zlib streams, and the base64 text they arrive in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  eng::gunzip(bytes);
  if (auto decoded = eng::base64Decode(bytes)) eng::gunzip(*decoded);
  return 0;
}
