#!/usr/bin/env bash
# Builds the particle effects of the asset pack into OUTDIR: the plists copied, and
# LaserBurnOrange.plist made from its template with its texture embedded (textureImageData: base64
# of the gzip'd PNG). The textures are pictures of pictures.tsv (pictures/svg/particle_*.svg),
# rendered into PICTURES by the picture build and put on the atlas pages of the scenes that show
# them; the laser embeds the rendered spark from there. Skips outputs newer than their sources.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: build.sh OUTDIR PICTURES}
pictures=${2:?usage: build.sh OUTDIR PICTURES}
mkdir -p "$dest"

need() {  # need COMMAND DEBIAN-PACKAGE
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "particles: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
  fi
}
need gzip gzip
need base64 coreutils

fresh() {  # fresh TARGET SOURCE...: true if TARGET exists and is newer than every source
  local t=$1
  shift
  [ -f "$t" ] || return 1
  for s in "$@"; do [ "$t" -nt "$s" ] || return 1; done
}

built=0
for plist in "$here"/*.plist; do
  target=$dest/$(basename "$plist")
  fresh "$target" "$plist" && continue
  cp -f "$plist" "$target"
  built=$((built + 1))
done

# The laser burn carries its texture inside the plist.
laser=$dest/LaserBurnOrange.plist
spark=$pictures/particle_spark.png
[ -f "$spark" ] || { echo "particles: $spark missing (the picture build renders it)" >&2; exit 1; }
if ! fresh "$laser" "$here/LaserBurnOrange.plist.in" "$spark" "$here/build.sh"; then
  data=$(gzip -n -9 -c "$spark" | base64 -w 0)
  sed "s|@TEXTURE_IMAGE_DATA@|$data|" "$here/LaserBurnOrange.plist.in" >"$laser.tmp"
  mv -f "$laser.tmp" "$laser"
  built=$((built + 1))
fi
[ "$built" -eq 0 ] || echo "particles: built $built files"
