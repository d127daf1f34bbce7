#!/usr/bin/env bash
# Plays the seven level walkthroughs headless with --stats and prints, per scene visited, the
# frames, frames drawn, median and worst draw calls, entry and worst frame work (ms) and peak
# texture memory (MB), then the worst frame of each walkthrough, and the worst after the first.
# Frames come at 60 Hz, as on a screen, so the seven take about eight minutes. Release build:
#   cmake --preset release && cmake --build --preset release -j6
#   bench/walkthrough_stats.sh [build/release/platform/desktop/tinyclinic] [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
bin=${1:-build/release/platform/desktop/tinyclinic}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
for script in tests/levels/*_walkthrough.tcs; do
  name=$(basename "$script" _walkthrough.tcs)
  "$bin" --headless --script "$script" --log "$out/$name.jsonl" --stats "$out/$name.tsv" \
    2>"$out/$name.summary"
  echo "== $name"
  column -t -s $'\t' "$out/$name.summary"
  # Frame 1 is the program's start-up (it waits for its pictures: nothing shows yet); the
  # frames after it are the ones a child sees, scene entries included.
  awk -F'\t' 'NR > 1 && $10 > worst { worst = $10; at = $1; scene = $3 }
    NR > 1 && $11 > cpu { cpu = $11; cat = $1; cscene = $3 }
    NR > 2 && $10 > later { later = $10; lat = $1; lscene = $3 }
    NR > 2 && $11 > lcpu { lcpu = $11; lcat = $1; lcscene = $3 }
    END { printf "worst frame %.2f ms (frame %d, %s); most main-thread CPU %.2f ms (frame %d, %s)\n",
          worst, at, scene, cpu, cat, cscene
          printf "after the first frame: worst %.2f ms (frame %d, %s); most CPU %.2f ms (frame %d, %s)\n",
          later, lat, lscene, lcpu, lcat, lcscene }' "$out/$name.tsv"
done
echo "per-frame figures in $out"
