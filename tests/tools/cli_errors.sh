#!/usr/bin/env bash
# The tinyclinic command refuses bad paths and bad scripts with exit code 2 and a message, and a
# screenshot, log or stats file it could not write is exit code 1. Each run is bounded: 5 s and
# 512 MB of memory at its peak (less where the point is that the log is not kept in memory).
#   tests/tools/cli_errors.sh path/to/tinyclinic
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
touch "$tmp/file"
printf 'wait 0.1\ntap 1e39 5\n' >"$tmp/huge.tcs"
printf 'wait 0.1\nwait 0.1\nshot /dev/full\n' >"$tmp/full.tcs"
printf 'start title\nwait 0.5\n' >"$tmp/title.tcs"
mkfifo "$tmp/fifo"
printf 'start title\nshot %s\n' "$tmp/fifo" >"$tmp/fifo_shot.tcs"
printf 'start title\rwait 0.5\rdump\r' >"$tmp/cr.tcs"
{ printf 'wait 0.1\ntap '; head -c 10000000 /dev/zero | tr '\0' 7; printf ' 5\n'; } >"$tmp/long.tcs"
{ printf 'start title\nwait 1\n'; yes dump | head -n 100000; } >"$tmp/dumps.tcs"
fail=0
stdout=/dev/null
memory=524288  # KiB of peak resident memory
# expected code | words the message must hold | arguments; the message is at most 300 bytes
check() {
  local want=$1 words=$2
  shift 2
  local out rc
  out=$(timeout 5 /usr/bin/time -f %M -o "$tmp/peak" "$bin" "$@" 2>&1 >"$stdout")
  rc=$?
  local peak
  peak=$(tail -n 1 "$tmp/peak")
  if [ "$rc" -ne "$want" ] || [[ "$out" != *"$words"* ]] || [ ${#out} -gt 300 ] ||
    ! [ "$peak" -le "$memory" ] 2>/dev/null; then
    echo "FAIL: tinyclinic $* -> exit $rc (want $want), peak $peak KiB (at most $memory)," \
      "message: ${out:0:300} (want: $words)"
    fail=1
  else
    echo "ok: tinyclinic $* -> $rc: ${out%%$'\n'*}"
  fi
}
check 2 "no such folder" --headless --assets "$tmp/none" --script "$tmp/huge.tcs"
# A bad number is a usage error (the message, then the usage).
for speed in 0 257 4x ""; do
  out=$(timeout 5 "$bin" --speed "$speed" --headless --script "$tmp/title.tcs" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne 2 ] || [[ "$out" != "tinyclinic: --speed needs a whole number from 1 to 256"* ]]; then
    echo "FAIL: tinyclinic --speed '$speed' -> exit $rc, message: ${out:0:300}"
    fail=1
  fi
done
check 2 "is not a folder" --headless --assets "$tmp/file" --script "$tmp/huge.tcs"
check 2 "is a folder, not a file" --headless --script "$tmp"
check 2 "no such file" --headless --script "$tmp/none.tcs"
check 2 "line 2: '1e39' is out of range" --headless --script "$tmp/huge.tcs"
check 1 "line 3: could not write the screenshot /dev/full" --headless --start title --script "$tmp/full.tcs"
# Paths that are no files: refused at once, never waited on.
check 2 "--script $tmp/fifo is a FIFO, not a regular file" --headless --script "$tmp/fifo"
check 2 "--log $tmp/fifo is a FIFO, not a regular file" --headless --script "$tmp/title.tcs" --log "$tmp/fifo"
check 2 "--stats $tmp/fifo is a FIFO, not a regular file" --headless --script "$tmp/title.tcs" --stats "$tmp/fifo"
check 2 "line 2: the screenshot $tmp/fifo is a FIFO, not a regular file" --headless --script "$tmp/fifo_shot.tcs"
# A full disk under the log, stdout or the stats.
check 1 "--log /dev/full: could not write the log: No space left on device" --headless --script "$tmp/title.tcs" --log /dev/full
stdout=/dev/full check 1 "--log stdout: could not write the log: No space left on device" --headless --script "$tmp/title.tcs"
check 1 "could not write the stats file /dev/full" --headless --script "$tmp/title.tcs" --stats /dev/full
# Lines ended by CR alone; a 10 MB word is quoted cut short.
check 0 "" --headless --script "$tmp/cr.tcs"
check 2 "line 2: '7777777777777777777777777777777777777777...' is out of range" --headless --script "$tmp/long.tcs"
# 100,000 dumps (80 MB of log) in 100 MB of memory: the log streams to its file. A sanitizer
# build takes minutes for it and has memory of its own: there replay_tests covers the streaming.
if ldd "$bin" | grep -q libasan; then
  echo "skipped under AddressSanitizer: 100,000 dumps in 100 MB"
else
  memory=102400 check 0 "" --headless --script "$tmp/dumps.tcs" --log /dev/null
fi
exit $fail
