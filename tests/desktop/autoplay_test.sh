#!/usr/bin/env bash
# The window's autoplay on a virtual X display, at its default 576 x 768 and at 768 x 1024: the
# level walkthrough that plays under the banner squash (the leg nail level) reaches the same
# scenes, steps and end as the headless run at the same screen size. Exits 77 (skipped) when
# xvfb-run is missing.
set -u
bin=${1:?usage: autoplay_test.sh TINYCLINIC SOURCE_DIR}
src=${2:?usage: autoplay_test.sh TINYCLINIC SOURCE_DIR}
script="$src/tests/levels/leg_nail_walkthrough.tcs"

if [ "${3:-}" != "--inner" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: the window autoplay test needs xvfb-run, which is not installed"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$bin" "$src" --inner
fi

tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
events() { grep -E '"type":"(scene|level|dump|end)"' "$1"; }

# Both windows at once; each stays open for the player once its script has ended.
for size in 576x768 768x1024; do
  SDL_AUDIODRIVER=dummy "$bin" --script "$script" --window "$size" --speed 8 \
    --log "$tmp/window-$size.jsonl" \
    >"$tmp/window-$size.out" 2>&1 &
  pids+=($!)
done
for size in 576x768 768x1024; do
  "$bin" --headless --script "$script" --window "$size" --log "$tmp/headless-$size.jsonl" ||
    { echo "FAIL: the headless run at $size"; exit 1; }
done
# The walkthrough is about 45 s of game time: 340 drawn frames at 8 game frames each.
for _ in $(seq 1 720); do
  done=0
  for size in 576x768 768x1024; do
    grep -q '"type":"end"' "$tmp/window-$size.jsonl" 2>/dev/null && done=$((done + 1))
  done
  [ "$done" -eq 2 ] && break
  sleep 0.5
done
status=0
for size in 576x768 768x1024; do
  if ! diff <(events "$tmp/headless-$size.jsonl") <(events "$tmp/window-$size.jsonl") \
      >"$tmp/diff-$size" 2>&1; then
    echo "FAIL: the window at $size does not play as headless does:"
    head -c 2000 "$tmp/diff-$size"
    echo
    cat "$tmp/window-$size.out"
    status=1
  else
    echo "the window at $size: $(events "$tmp/window-$size.jsonl" | grep -c '"dump"') dumps," \
      "last step $(events "$tmp/window-$size.jsonl" | grep -o '"step":[0-9]*' | tail -1)"
  fi
done
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
