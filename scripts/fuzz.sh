#!/usr/bin/env bash
# The libFuzzer targets (tests/reliability/fuzz): builds the `fuzz` preset with clang and runs each
# target for SECONDS (default 20, the short form that ./test runs; 600 is the long form), starting
# from the seed corpus kept in the repository. Runs JOBS targets at a time (default: the cores).
# Prints the executions per target; exits non-zero when a target finds a fault (its input is kept
# in build/fuzz/findings/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages clang-14 libclang-rt-14-dev
seconds=${1:-20}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(store_reader:store schedule_reader:schedule tunings_reader:tunings phrase_reader:phrases
  drive_line:drive)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/%:*/_fuzz}"
bin=build/fuzz/tests/reliability/fuzz
mkdir -p build/fuzz/findings build/fuzz/logs
run() {
  local name=${1%%:*} seeds=tests/reliability/fuzz/corpus/${1##*:}
  local work=build/fuzz/corpus/$name
  mkdir -p "$work"
  # The first core of a run: one worker, no forking; ASan and UBSan stop at the first fault.
  "$bin/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/findings/${name}-" "$work" "$seeds" >"build/fuzz/logs/$name.log" 2>&1
}
export -f run
export seconds bin
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}' || status=1
for t in "${targets[@]}"; do
  name=${t%%:*}
  execs=$(grep -o 'number_of_executed_units: [0-9]*' "build/fuzz/logs/$name.log" | grep -o '[0-9]*$' || echo 0)
  faults=$(grep -c 'ERROR: \|runtime error\|deadly signal' "build/fuzz/logs/$name.log" || true)
  echo "libFuzzer ${name}: ${execs} executions in ${seconds} s, ${faults} faults"
  [ "$faults" -eq 0 ] || { status=1; tail -40 "build/fuzz/logs/$name.log"; }
done
exit "$status"
