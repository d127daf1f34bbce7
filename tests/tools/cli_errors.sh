#!/usr/bin/env bash
# The tinyclinic command refuses bad paths and bad scripts with exit code 2 and a message, and a
# screenshot it could not write is exit code 1 naming the script line.
#   tests/tools/cli_errors.sh path/to/tinyclinic
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
touch "$tmp/file"
printf 'wait 0.1\ntap 1e39 5\n' >"$tmp/huge.tcs"
printf 'wait 0.1\nwait 0.1\nshot /dev/full\n' >"$tmp/full.tcs"
fail=0
# expected code | words the message must hold | arguments
check() {
  local want=$1 words=$2
  shift 2
  local out rc
  out=$("$bin" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$want" ] || [[ "$out" != *"$words"* ]]; then
    echo "FAIL: tinyclinic $* -> exit $rc (want $want), message: $out (want: $words)"
    fail=1
  else
    echo "ok: tinyclinic $* -> $rc: ${out%%$'\n'*}"
  fi
}
check 2 "no such folder" --headless --assets "$tmp/none" --script "$tmp/huge.tcs"
check 2 "is not a folder" --headless --assets "$tmp/file" --script "$tmp/huge.tcs"
check 2 "is a folder, not a file" --headless --script "$tmp"
check 2 "no such file" --headless --script "$tmp/none.tcs"
check 2 "line 2: '1e39' is out of range" --headless --script "$tmp/huge.tcs"
check 1 "line 3: could not write the screenshot /dev/full" --headless --start title --script "$tmp/full.tcs"
exit $fail
