#!/usr/bin/env bash
# The native first frame against a bare SDL2 GLES2 window on the same virtual X display: runs
# each RUNS times (default 5) under Xvfb and prints the median milliseconds from main() to the
# end of the first frame's swap, and their ratio. Release build:
#   bench/first_frame.sh [build/release] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build/release}")
runs=${2:-5}
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s "-screen 0 1024x900x24" "$0" "$dir" "$runs" --inner
fi
export SDL_AUDIODRIVER=dummy
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
bare=$(for _ in $(seq "$runs"); do "$dir/bench/bare_window" | awk '{ print $3 }'; done | median)
stats=$(mktemp)
game=$(for _ in $(seq "$runs"); do
  log=$(mktemp)
  "$dir/tools/tinyclinic" --stats "$stats" >/dev/null 2>"$log" &
  pid=$!
  for _ in $(seq 200); do grep -q '^first frame' "$log" && break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk '/^first frame/ { print $3 }' "$log"
  rm -f "$log"
done | median)
rm -f "$stats"
awk -v b="$bare" -v g="$game" \
  'BEGIN { printf "bare window %.1f ms, game %.1f ms: %.2fx\n", b, g, g / b }'
