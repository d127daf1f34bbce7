#!/usr/bin/env bash
# Plays a level walkthrough with a screenshot after every `dump` (the end of each step); writes
# OUTDIR/<name>_NN.png and the replay log.
# usage: scripts/walkthrough_shots.sh tests/levels/knee_surgery_walkthrough.tcs OUTDIR
set -euo pipefail
script=$1 out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TINYCLINIC:-$root/build/default/platform/desktop/tinyclinic}
name=$(basename "$script" .tcs)
mkdir -p "$out"
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
awk -v out="$out" -v name="$name" '
  { print }
  $1 == "dump" { n++; printf "shot %s/%s_%02d.png\n", out, name, n }' "$script" > "$tmp"
"$tool" --headless --script "$tmp" --log "$out/$name.jsonl"
