#!/usr/bin/env bash
# Runs the libFuzzer targets (tests/fuzz) from their seed corpora.
#   scripts/fuzz.sh                  every target for 10 s, then stop (what ./test runs)
#   scripts/fuzz.sh 3600 [JOBS]      every target for an hour, JOBS processes each (default 1)
#   scripts/fuzz.sh 600 2 font png   only the named targets
# The corpus grows in build/fuzz/corpus/NAME (seeded from tests/fuzz/corpus/NAME; runs under a
# minute start from the seeds alone); anything a target finds is written to
# build/fuzz/findings/NAME/ and the script fails. A target with tests/fuzz/dict/NAME.dict is
# given it as its dictionary of tokens.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
jobs=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6 >/dev/null
bin=build/fuzz/tests/fuzz
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for t in "$bin"/fuzz_*; do names+=("${t##*/fuzz_}"); done
fi
pids=()
for n in "${names[@]}"; do
  seeds=tests/fuzz/corpus/$n
  work=build/fuzz/corpus/$n
  # A short run starts from the seeds alone: replaying a corpus grown by long runs would use up
  # its time before any new input is tried.
  [ "$seconds" -lt 60 ] && work=build/fuzz/short/$n && rm -rf "$work"
  found=build/fuzz/findings/$n
  mkdir -p "$work" "$found"
  # Every seed first, as it stands (a regression run), then the timed search.
  # libFuzzer writes the logs of -jobs runs into the current folder: each target runs in its own.
  (
    top=$PWD
    cd "$found"
    rm -f fuzz-*.log crash-* leak-* timeout-* oom-*
    "$top/$bin/fuzz_$n" -runs=0 "$top/$seeds" >seeds.log 2>&1 || { echo "fuzz_$n: a seed fails" >&2; exit 1; }
    set +e
    parallel=()
    [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
    dict=()
    [ -f "$top/tests/fuzz/dict/$n.dict" ] && dict=(-dict="$top/tests/fuzz/dict/$n.dict")
    # The CPU time of the run, its workers included (bash's `time` counts waited-for children).
    TIMEFORMAT='%U %S'
    { time nice -n 10 "$top/$bin/fuzz_$n" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 "${parallel[@]}" "${dict[@]}" -print_final_stats=1 \
        "$top/$work" "$top/$seeds" \
        >run.log 2>&1; } 2>cpu.txt
    set -e
    if compgen -G "crash-*" >/dev/null || compgen -G "leak-*" >/dev/null ||
       compgen -G "timeout-*" >/dev/null || compgen -G "oom-*" >/dev/null; then
      echo "fuzz_$n: found a fault, see $found/" >&2
      exit 1
    fi
    runs=$(cat run.log fuzz-*.log 2>/dev/null | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}') || true
    cpu=$(awk '{printf "%.0f", $1 + $2}' cpu.txt)
    echo "fuzz_$n: ${seconds} s x $jobs, ${cpu} s of CPU, $runs inputs, no findings"
  ) &
  pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
exit $rc
