// Sounds for the desktop mixer: WAV, OGG Vorbis and MP3 recognised by their content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/desktop/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::decodeSound(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
