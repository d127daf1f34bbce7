#!/usr/bin/env bash
# Builds the asset pack into $1: pictures, sounds, particles, fonts and the autoplay's moves. Each
# step is incremental.
# The pictures are rendered into $1-pictures first; atlas.py writes their quantised copies into
# the pack with atlas.tsv, the layout of the atlas pages the engine composes from them.
set -euo pipefail
out=${1:?usage: build_pack.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
pictures=${out%/}-pictures
mkdir -p "$out" "$pictures"
for part in pictures sounds particles fonts; do
  dest=$out
  [ "$part" = pictures ] && dest=$pictures
  args=("$dest")
  [ "$part" = particles ] && args+=("$pictures")  # the laser embeds a rendered picture
  if [ -x "$here/$part/build.sh" ]; then
    "$here/$part/build.sh" "${args[@]}"
  else
    echo "asset pack: $part/build.sh missing, skipped" >&2
  fi
done
# The packer needs PIL (python3-pil); a python3 of its own on PATH may lack it.
py=python3
"$py" -c 'import PIL' 2>/dev/null || py=/usr/bin/python3
"$py" "$here/atlas.py" "$here/pictures.tsv" "$pictures" "$out"
python3 "$here/groups.py" "$here/pictures.tsv" "$out"
# The autoplay's moves: the walkthroughs, copied from where they are written and tested.
mkdir -p "$out/autoplay"
for f in "$here"/../tests/game/shell_walkthrough.tcs "$here"/../tests/levels/*_walkthrough.tcs; do
  [ "$out/autoplay/${f##*/}" -nt "$f" ] || cp -f "$f" "$out/autoplay/"
done
