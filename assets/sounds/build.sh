#!/usr/bin/env bash
# Builds the sounds of the asset pack: each recipes/<name>.sh makes a WAV, which is levelled to a
# common peak, given short fades (unless it loops) and encoded as OUTDIR/<name>.mp3.
#   build.sh OUTDIR            build what is missing or older than its recipe (in parallel)
#   build.sh OUTDIR --table    also rewrite ../sounds.tsv from the built files
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

need() {  # need COMMAND DEBIAN-PACKAGE
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "sounds: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
  fi
}

# One sound: build.sh --one NAME OUTDIR
if [ "${1:-}" = "--one" ]; then
  name=$2 dest=$3
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  set -E  # the failure message below also covers failures inside the helpers
  trap 'echo "sounds: building $name.mp3 failed" >&2' ERR
  loop=0 fade_in=0.004 fade_out=0.03 level=-1
  out=$tmp/raw.wav
  # shellcheck source=/dev/null
  source "$here/lib.sh"
  # shellcheck disable=SC1090
  source "$here/recipes/$name.sh"
  [ -s "$out" ] || { echo "sounds: recipe $name wrote no audio" >&2; exit 1; }
  fades=()
  [ "$loop" = 1 ] || fades=(fade q "$fade_in" -0 "$fade_out")
  sox "$out" -r 44100 -c 1 -b 16 "$tmp/final.wav" "${fades[@]}" gain -n "$level"
  lame --quiet --noreplaygain -V 4 -m m "$tmp/final.wav" "$tmp/final.mp3"
  mv -f "$tmp/final.mp3" "$dest/$name.mp3"
  exit 0
fi

dest=${1:?usage: build.sh OUTDIR [--table]}
need sox sox
need lame lame
need espeak-ng espeak-ng
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

stale=() recipes=("$here"/recipes/*.sh)
for recipe in "${recipes[@]}"; do
  name=$(basename "$recipe" .sh)
  target=$dest/$name.mp3
  if [ -f "$target" ] && [ "$target" -nt "$recipe" ] && [ "$target" -nt "$here/lib.sh" ] &&
    [ "$target" -nt "$here/build.sh" ]; then
    continue
  fi
  stale+=("$name")
done

if [ ${#stale[@]} -gt 0 ]; then
  echo "sounds: building ${#stale[@]} of ${#recipes[@]}"
  if ! printf '%s\n' "${stale[@]}" |
    xargs -P "$(nproc 2>/dev/null || echo 4)" -I{} "$here/build.sh" --one {} "$dest"; then
    echo "sounds: some sounds failed (see above)" >&2
    exit 1
  fi
fi

if [ "${2:-}" = "--table" ]; then
  need soxi sox
  if ! sox -h 2>/dev/null | grep -q 'FILE FORMATS:.* mp3'; then
    echo "sounds: sox cannot read MP3; install the Debian package libsox-fmt-mp3" >&2
    exit 1
  fi
  {
    printf 'name\tseconds\twhat it is\n'
    for recipe in "$here"/recipes/*.sh; do
      name=$(basename "$recipe" .sh)
      what=$(sed -n '1s/^# *//p' "$recipe")
      printf '%s.mp3\t%.2f\t%s\n' "$name" "$(soxi -D "$dest/$name.mp3")" "$what"
    done
  } >"$here/../sounds.tsv"
  echo "sounds: wrote sounds.tsv"
fi
