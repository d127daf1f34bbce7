#!/usr/bin/env bash
# Puts the two fonts the game asks for into OUTDIR, as copies of free fonts from Debian packages,
# with their licences: Liberation Sans Regular as "arial.ttf", Comic Neue Bold as
# "Marker Felt.ttf". Skips copies that are newer than the installed fonts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: build.sh OUTDIR}
mkdir -p "$dest"

# asked name | installed file | Debian package | licence name in the pack | licence file
fonts=(
  "arial.ttf|/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf|fonts-liberation2|LICENSE-LiberationSans.txt|/usr/share/doc/fonts-liberation2/copyright"
  "Marker Felt.ttf|/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf|fonts-comic-neue|LICENSE-ComicNeue.txt|/usr/share/doc/fonts-comic-neue/copyright"
)

copy() {  # copy SOURCE TARGET: unless TARGET is newer than SOURCE and this script
  if [ -f "$2" ] && [ "$2" -nt "$1" ] && [ "$2" -nt "$here/build.sh" ]; then
    return 0
  fi
  cp -f "$1" "$2.tmp"
  mv -f "$2.tmp" "$2"
  echo "fonts: $(basename "$2")"
}

for entry in "${fonts[@]}"; do
  IFS='|' read -r name file package licence_name licence <<<"$entry"
  for f in "$file" "$licence"; do
    if [ ! -f "$f" ]; then
      echo "fonts: $f not found; install the Debian package $package (apt-get install $package)" >&2
      exit 1
    fi
  done
  copy "$file" "$dest/$name"
  copy "$licence" "$dest/$licence_name"
done
