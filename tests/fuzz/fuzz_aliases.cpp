// The alias file ("aliases.txt" in an asset folder): parsing and following the chains it makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet =
      (eng::setLogSink([](eng::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  eng::AssetPack pack;  // no roots: lookups follow aliases without touching the disk
  std::string text(reinterpret_cast<const char*>(data), size);
  pack.addAliases(text, "aliases.txt");
  for (const char* name : {"arial.ttf", "Marker Felt.ttf", "a", "../x"}) pack.resolve(name);
  return 0;
}
