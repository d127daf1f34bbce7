#!/usr/bin/env bash
# The native first frame against a bare SDL2 GLES2 window on the same virtual X display: runs
# both RUNS times (default 9), taking turns so that a busy machine weighs on both alike, under
# Xvfb, and prints the median milliseconds from main() to the end of the first frame's swap and
# their ratio. Release build:
#   bench/first_frame.sh [build/release] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build/release}")
runs=${2:-9}
if [ "${3:-}" != "--inner" ]; then
  scripts/deps.sh window
  exec xvfb-run -a -s "-screen 0 1024x900x24" "$0" "$dir" "$runs" --inner
fi
export SDL_AUDIODRIVER=dummy
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
stats=$(mktemp)
log=$(mktemp)
trap 'rm -f "$stats" "$log"' EXIT
: >"$log.bare"
: >"$log.game"
for _ in $(seq "$runs"); do
  "$dir/bench/bare_window" | awk '{ print $3 }' >>"$log.bare"
  "$dir/platform/desktop/tinyclinic" --stats "$stats" >/dev/null 2>"$log" &
  pid=$!
  for _ in $(seq 400); do grep -q '^first frame' "$log" && break; sleep 0.025; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk '/^first frame/ { print $3 }' "$log" >>"$log.game"
done
bare=$(median <"$log.bare")
game=$(median <"$log.game")
rm -f "$log.bare" "$log.game"
awk -v b="$bare" -v g="$game" \
  'BEGIN { printf "bare window %.1f ms, game %.1f ms: %.2fx\n", b, g, g / b }'
