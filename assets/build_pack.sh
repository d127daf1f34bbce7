#!/usr/bin/env bash
# Builds the asset pack into $1: pictures, sounds, particles, fonts. Each step is incremental.
set -euo pipefail
out=${1:?usage: build_pack.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
for part in pictures sounds particles fonts; do
  if [ -x "$here/$part/build.sh" ]; then
    "$here/$part/build.sh" "$out"
  else
    echo "asset pack: $part/build.sh missing, skipped" >&2
  fi
done
python3 "$here/groups.py" "$here/pictures.tsv" "$out"
