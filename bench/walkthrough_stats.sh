#!/usr/bin/env bash
# Plays the seven level walkthroughs headless with --stats and prints, per scene visited, the
# frames, frames drawn, median and worst draw calls, entry and worst frame work (ms) and peak
# texture memory (MB), then the worst frame of each walkthrough. Measure with a release build:
#   cmake --preset release && cmake --build --preset release -j6
#   bench/walkthrough_stats.sh [build/release/tools/tinyclinic] [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/tools/tinyclinic}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
for script in tests/levels/*_walkthrough.tcs; do
  name=$(basename "$script" _walkthrough.tcs)
  "$bin" --headless --script "$script" --log "$out/$name.jsonl" --stats "$out/$name.tsv" \
    2>"$out/$name.summary"
  echo "== $name"
  column -t -s $'\t' "$out/$name.summary"
  awk -F'\t' 'NR > 1 && $10 > worst { worst = $10; at = $1; scene = $3 }
    NR > 1 && $11 > cpu { cpu = $11; cat = $1; cscene = $3 }
    END { printf "worst frame %.2f ms (frame %d, %s); most main-thread CPU %.2f ms (frame %d, %s)\n",
          worst, at, scene, cpu, cat, cscene }' "$out/$name.tsv"
done
echo "per-frame figures in $out"
