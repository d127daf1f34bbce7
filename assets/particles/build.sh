#!/usr/bin/env bash
# Builds the particle effects of the asset pack into OUTDIR: the textures rendered from SVG, the
# plists copied, and LaserBurnOrange.plist made from its template with its texture embedded
# (textureImageData: base64 of the gzip'd PNG). Skips outputs newer than their sources.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: build.sh OUTDIR}
mkdir -p "$dest"

need() {  # need COMMAND DEBIAN-PACKAGE
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "particles: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
  fi
}
need rsvg-convert librsvg2-bin
need gzip gzip
need base64 coreutils

fresh() {  # fresh TARGET SOURCE...: true if TARGET exists and is newer than every source
  local t=$1
  shift
  [ -f "$t" ] || return 1
  for s in "$@"; do [ "$t" -nt "$s" ] || return 1; done
}

built=0
pids=()
for svg in "$here"/*.svg; do
  png=$dest/$(basename "$svg" .svg).png
  fresh "$png" "$svg" "$here/build.sh" && continue
  (rsvg-convert "$svg" -o "$png.tmp" && mv -f "$png.tmp" "$png") &
  pids+=($!)
  built=$((built + 1))
done
for p in "${pids[@]}"; do wait "$p" || { echo "particles: rendering a texture failed" >&2; exit 1; }; done

for plist in "$here"/*.plist; do
  target=$dest/$(basename "$plist")
  fresh "$target" "$plist" && continue
  cp -f "$plist" "$target"
  built=$((built + 1))
done

# The laser burn carries its texture inside the plist.
laser=$dest/LaserBurnOrange.plist
if ! fresh "$laser" "$here/LaserBurnOrange.plist.in" "$here/particle_spark.svg" "$here/build.sh"; then
  data=$(gzip -n -9 -c "$dest/particle_spark.png" | base64 -w 0)
  sed "s|@TEXTURE_IMAGE_DATA@|$data|" "$here/LaserBurnOrange.plist.in" >"$laser.tmp"
  mv -f "$laser.tmp" "$laser"
  built=$((built + 1))
fi
[ "$built" -eq 0 ] || echo "particles: built $built files"
