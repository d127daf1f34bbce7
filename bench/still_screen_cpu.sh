#!/usr/bin/env bash
# CPU share of the game sitting on its still title screen in a real window under Xvfb: starts
# `tinyclinic --start title`, lets it settle for 3 s (the ads load after 1 s), then counts the
# process's CPU time over 20 s. Prints the share of one core in percent.
#   bench/still_screen_cpu.sh [build/release/platform/desktop/tinyclinic] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/release/platform/desktop/tinyclinic}")
secs=${2:-20}
if [ "${3:-}" != "--inner" ]; then
  scripts/deps.sh window
  exec xvfb-run -a -s "-screen 0 1024x900x24" "$0" "$bin" "$secs" --inner
fi
SDL_AUDIODRIVER=dummy "$bin" --start title >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
a=$(ticks)
sleep "$secs"
b=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$secs" -v bin="$bin" \
  'BEGIN { printf "%s: %.1f %% of one core over %d s on the still title screen\n", bin, (b - a) / hz / s * 100, s }'
