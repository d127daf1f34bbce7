#!/usr/bin/env bash
# Builds the browser version (incremental): the asset pack with the native tools, then the
# program with Emscripten, then the site in build/web/site.
set -euo pipefail
cd "$(dirname "$0")/../.."
missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v convert >/dev/null || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
  echo "The browser build needs: ${missing[*]}. Install with:  apt-get install ${missing[*]}" >&2
  exit 1
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)
# The asset pack is made by the native build (rsvg-convert, sox, lame run on this machine).
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs" --target tc_pack >/dev/null
if [ ! -f build/web/CMakeCache.txt ]; then
  cmake --preset web >/dev/null  # = emcmake cmake -S . -B build/web with the options of the preset
fi
cmake --build build/web -j"$jobs" --target tc_web_site
