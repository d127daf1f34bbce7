#!/usr/bin/env bash
# ./play refuses bad options with exit code 2 and a message before it installs or builds
# anything, and its help names every option.
#   tests/tools/play_args.sh path/to/play
set -uo pipefail
play=$1
fail=0
# expected code | words the output must hold | arguments
check() {
  local want=$1 words=$2
  shift 2
  local out rc
  out=$("$play" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ] || [[ "$out" != *"$words"* ]]; then
    echo "FAIL: play $* -> exit $rc (want $want), output: $out (want: $words)"
    fail=1
  else
    echo "ok: play $* -> $rc: ${out%%$'\n'*}"
  fi
}
check 0 "--web [--host H] [--port P]" --help
check 2 "./play --web --port 8093" --port 8093
check 2 "./play --web --host" --host 0.0.0.0
check 2 "a number from 1 to 65535, not 80800" --web --port 80800
check 2 "a number from 1 to 65535, not 8o8o" --web --port 8o8o
check 2 "a number from 1 to 65535, not 0" --web --port 0
check 2 "unknown option --bogus" --web --bogus
check 2 "unknown option --autoplay (options of the game go after --" --autoplay
exit $fail
