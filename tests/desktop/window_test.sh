#!/usr/bin/env bash
# Opens the smoke-test window on a virtual X display, presses Escape and clicks into the window,
# then checks that both arrived (the click as a touch in design points) and that the program
# exited with 0. Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -u
bin=${1:?usage: window_test.sh WINDOW_SMOKE_BINARY}

if [ "${2:-}" != "--inner" ]; then
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: the desktop window test needs $tool, which is not installed"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x900x24" "$0" "$bin" --inner
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program output ---"
  cat "$out"
  exit 1
}

# No sound card on a virtual display: the mixer runs on SDL's silent driver.
SDL_AUDIODRIVER=dummy "$bin" 1800 >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -q '^ready' "$out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
grep -q '^ready' "$out" || { kill "$pid" 2>/dev/null; fail "the window did not come up"; }

win=$(xdotool search --sync --onlyvisible --name '^window smoke$' | head -n 1)
[ -n "$win" ] || { kill "$pid" 2>/dev/null; fail "no window named 'window smoke'"; }
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --clearmodifiers Escape
sleep 0.3
# The middle of the 576 x 768 window is the middle of the 768 x 1024 design space.
xdotool mousemove --window "$win" 288 384
sleep 0.2
xdotool click 1

wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the program exited with $rc"
grep -q '^key back$' "$out" || fail "Escape did not arrive as the back key"
line=$(grep '^touch began' "$out") || fail "the click did not arrive as a touch"
read -r _ _ x y <<<"$line"
if [ $((x < 380 || x > 388 || y < 508 || y > 516)) -ne 0 ]; then
  fail "the touch arrived at ($x, $y), not near (384, 512)"
fi
grep -q '^touch ended$' "$out" || fail "the touch did not end"
grep -q '^launch screen 576 768$' "$out" || fail "the launch did not see the window's pixels as the screen"
cat "$out"
echo "PASS"
