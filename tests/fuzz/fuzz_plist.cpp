// Particle files: the property-list reader and the emitter settings read from it (with the
// changes made to keep them in range), with the embedded picture decoded the way the particle
// system does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/emitter.h"
#include "engine/assets/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::EmitterDef def;
  std::vector<std::string> changes;
  if (eng::parseEmitter(std::string(reinterpret_cast<const char*>(data), size), def, nullptr,
                        &changes) &&
      !def.textureData.empty())
    eng::decodeImage(def.textureData);
  return 0;
}
