#!/usr/bin/env bash
# Browser tests: builds the web version, installs playwright-core, serves the site on a free
# loopback port, runs the tests against the system's Chromium, and stops the server.
#   tests/e2e/run.sh            (CHROMIUM=/path/to/chromium to use another build); also checks
#                               the hosts' headers (headers.sh, nginx.sh) and Lighthouse's PWA audits
#   tests/e2e/run.sh --budget [phone runs] [straight-in runs] [loopback runs]
#                               download sizes, start-up and frame figures instead of the tests
#   tests/e2e/run.sh --frames   frame times around each level's entry instead of the tests
set -euo pipefail
mode="test"
case "${1:-}" in
  "") ;;
  --budget) mode=budget ;;
  --frames) mode=frames ;;
  *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
chromium_bin="${CHROMIUM:-$(command -v chromium || true)}"
missing=()
[ -n "$chromium_bin" ] && [ -x "$chromium_bin" ] || missing+=(chromium)
command -v emcc >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "The browser tests need ${missing[*]}. Install with:  apt-get install ${missing[*]}" >&2
  exit 1
fi
export CHROMIUM="$chromium_bin"

"$root/platform/web/build.sh"
cd "$here"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

log="$(mktemp)"
node "$root/platform/web/server.js" --root "$root/build/web/site" --host 127.0.0.1 --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 1 100); do
  url="$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$log" | head -1 || true)"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "the test server did not start" >&2; cat "$log" >&2; exit 1; }
echo "testing $url with $CHROMIUM"
if [ "$mode" = budget ]; then
  # The peer page the start-up is measured against: PixiJS drawing the splash's pictures.
  node "$here/peer/build.js" --pack "$root/build/default/pack" --out "$root/build/web/peer"
  TC_WEB_URL="$url" TC_PEER_DIR="$root/build/web/peer" node "$here/budget.js" "${@:2}"
elif [ "$mode" = frames ]; then
  TC_WEB_URL="$url" node "$here/frames.js"
else
  TC_WEB_URL="$url" node --test "$here/web.test.js" "$here/phone.test.js" "$here/touch.test.js" \
    "$here/loading.test.js" "$here/download.test.js" "$here/offline.test.js" "$here/bundle.test.js"
  # What the hosts send: server.js, and nginx with the shipped configuration.
  "$here/headers.sh" "$url" "$root/build/web/site"
  rc=0
  "$here/nginx.sh" "$root/build/web/site" || rc=$?
  if [ "$rc" -eq 77 ]; then echo "nginx.sh: skipped (no nginx)"; elif [ "$rc" -ne 0 ]; then exit "$rc"; fi
  # Lighthouse 11's PWA checks (its own folder: about 100 MB, only for this).
  (cd "$here/lighthouse" && if [ ! -d node_modules/lighthouse ] ||
    [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi)
  TC_WEB_URL="$url" node "$here/lighthouse/pwa.js"
fi
if [ "$mode" = test ]; then
  # The autoplay and the replay runner in the browser against the native tool.
  (cd "$root" && cmake --build --preset default -j"$(nproc)" --target tinyclinic >/dev/null)
  TC_WEB_URL="$url" TC_NATIVE="$root/build/default/platform/desktop/tinyclinic" node --test "$here/autoplay.test.js"
  cmake --build "$root/build/web" -j"$(nproc)" --target tc_replay_web >/dev/null
  TC_REPLAY_DIR="$root/build/web/platform/web_replay" TC_NATIVE="$root/build/default/platform/desktop/tinyclinic" \
    node --test "$here/replay_log.test.js"
fi
