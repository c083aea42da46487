#!/usr/bin/env bash
# Runs every fuzz target of a CHENGJI_FUZZ build for the given seconds, two
# targets at a time. libFuzzer first runs every seed of tests/fuzz/corpus/
# <name> once (the replay: every input that ever found a fault stays there),
# then mutates.
#   scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET [--fresh]
# New inputs go to BUILD_DIR/corpus/<name> and are replayed too on the next
# run; --fresh starts from the seeds only. (`make test` does not fuzz: it
# replays the seeds through tests/fuzz/replay_main.cpp, untimed.) A crash, hang, leak or broken check stops that
# target, leaves its input in BUILD_DIR/findings/ and fails the script.
set -euo pipefail

build=${1:?build directory}
seconds=${2:?seconds per target}
fresh=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
targets=(${FUZZ_TARGETS:-xlsx xls xls_records ods branch currency criteria})

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:suppressions=$here/tests/fuzz/asan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/fuzz/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen

mkdir -p "$build/findings" "$build/logs"

run_one() {
  local name=$1
  local bin="$build/tests/fuzz/${name}_fuzz"
  local seeds="$here/tests/fuzz/corpus/$name"
  local work="$build/corpus/$name"
  if [ "$fresh" = "--fresh" ]; then
    work="$build/corpus-fresh/$name"
    rm -rf "$work"
  fi
  local log="$build/logs/$name.log"
  mkdir -p "$work"
  local flags=(-timeout=10 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1
               -artifact_prefix="$build/findings/$name-")
  if [ -f "$here/tests/fuzz/$name.dict" ]; then
    flags+=(-dict="$here/tests/fuzz/$name.dict")
  fi
  if [ "$name" = xls ]; then
    run_xls; return
  fi
  if ! "$bin" "${flags[@]}" -max_total_time="$seconds" "$work" "$seeds" >"$log" 2>&1; then
    echo "FAIL $name: see $log and $build/findings/"; tail -n 40 "$log"; return 1
  fi
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  echo "ok   $name: ${runs:-?} executions in ${seconds} s"
}
# The xls target parses in its own process, where freexl's own faults
# surface too: it reads and writes past its buffers, allocates what a header
# states (up to 4 GB) and leaks when it gives up. The program parses each
# .xls in a child process with bounded memory, which contains all that. So
# the target runs in libFuzzer's fork mode, which starts a job again after
# a crash or an exhausted memory, and every input it kept is then replayed
# the program's way (CHENGJI_XLS_APART=1): only a failure there is ours and
# fails the run; the others are kept under findings/freexl/.
run_xls() {
  # Fork mode ends with a non-zero status when it ignored anything; whether
  # the run as such went through is told by its last words.
  "$bin" "${flags[@]}" -malloc_limit_mb=4200 -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -max_total_time="$seconds" "$work" "$seeds" >"$log" 2>&1 || true
  if ! grep -q "INFO: fuzzed for" "$log"; then
    echo "FAIL $name: see $log"; tail -n 40 "$log"; return 1
  fi
  local failed=0 found
  mkdir -p "$build/findings/freexl"
  for found in "$build/findings/$name-"*; do
    [ -e "$found" ] || continue
    if CHENGJI_XLS_APART=1 "$bin" -runs=1 "$found" >>"$log.apart" 2>&1; then
      mv "$found" "$build/findings/freexl/"
    else
      echo "FAIL $name: $found fails the program's own way too; see $log.apart"; failed=1
    fi
  done
  [ "$failed" = 0 ] || return 1
  local contained
  contained=$(find "$build/findings/freexl" -type f | wc -l)
  echo "ok   $name: ${seconds} s in fork mode; freexl faults contained by the child: $contained"
}

export -f run_one run_xls
export build seconds here fresh

printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'
