#include "platform/desktop/install_dirs.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#ifndef TC_PACK_FROM_PROGRAM
#define TC_PACK_FROM_PROGRAM "../share/games/tinyclinic"
#endif

namespace plat {

std::string installedPackDir() {
  char* base = SDL_GetBasePath();  // the program's folder, with a trailing separator
  if (!base) return {};
  const std::filesystem::path dir = std::filesystem::path(base) / TC_PACK_FROM_PROGRAM;
  SDL_free(base);
  // A pack is a folder with its group table; anything else there is not ours.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(dir / "groups.tsv", ec)) return {};
  return dir.lexically_normal().string();
}

}  // namespace plat
