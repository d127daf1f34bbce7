#!/usr/bin/env bash
# Renders every picture of assets/pictures.tsv into OUTDIR at its table size: from
# svg/<name>.svg when that source exists, else as a labelled placeholder. Incremental (an
# output newer than its source and the table is kept), parallel, and checked: a missing
# picture, a PNG whose size differs from the table, or a scene over its texture budget
# fails the build.
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
table=$here/../pictures.tsv
svgdir=$here/svg
tool=$here/pictool.py

for cmd in rsvg-convert python3; do
  command -v "$cmd" >/dev/null || {
    echo "pictures: $cmd not found (apt-get install librsvg2-bin python3)" >&2
    exit 1
  }
done
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$tool" jobs "$table" "$svgdir" "$out" "$tmp" >"$tmp/jobs"
count=$(tr -cd '\0' <"$tmp/jobs" | wc -c)
count=$((count / 4))
if [ "$count" -gt 0 ]; then
  echo "pictures: rendering $count picture(s)"
  # each job: source, width, height, output; written to a temporary name, then moved
  # shellcheck disable=SC2016  # the job's arguments expand in the inner shell
  xargs -0 -n 4 -P "$(nproc)" sh -c '
    rsvg-convert -w "$1" -h "$2" -o "$3.part" "$0" && mv -f "$3.part" "$3" ||
      { echo "pictures: failed to render $0" >&2; rm -f "$3.part"; exit 255; }
  ' <"$tmp/jobs"
else
  echo "pictures: up to date"
fi
python3 "$tool" check "$table" "$svgdir" "$out"
