#!/usr/bin/env bash
# e2e-under-load: runs the end-to-end tests of a build again and again with busy loops beside
# them, as a CI machine that is doing other work meets them, and reports every failure with
# its last words. A test that fails here fails by chance somewhere else.
# Usage: tools/e2e-under-load.sh [BUILD_DIR] [RUNS] [BUSY_LOOPS]
#   BUILD_DIR   a configured and built test build (default: build-tests)
#   RUNS        how many times the whole set runs (default: 10)
#   BUSY_LOOPS  how many busy loops run beside them (default: the number of cores)
# TEST_JOBS (default: twice the cores, as the test command) tests run at a time; extra
# arguments for ctest go in CTEST_ARGS (e.g. CTEST_ARGS="-R desktop").
set -uo pipefail
build=${1:-build-tests}
runs=${2:-10}
loops=${3:-$(nproc)}
jobs=${TEST_JOBS:-$((2 * $(nproc)))}
[[ -d $build/tests ]] || { echo "no test build in $build" >&2; exit 2; }

logs=$(mktemp -d /tmp/e2e-under-load.XXXXXX)
busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
}
trap stop_busy EXIT
for ((i = 0; i < loops; i++)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "# $runs runs of the end-to-end tests in $build, $jobs at a time, $loops busy loops beside" \
  "them; logs in $logs"

# last_words LOG NAME: the last lines a test printed, from ctest's own log of the run.
last_words() {
  awk -v name="$2" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " name "$" { mine = 1; next }
    mine && /^Output:/ { getline; out = 1; n = 0; next }
    mine && out && /^<end of output>/ { out = 0; mine = 0; next }
    mine && out { lines[n++ % 10] = $0; total = n }
    END { for (i = (total > 10 ? total - 10 : 0); i < total; i++) print "      " lines[i % 10] }' "$1"
}

green=0
for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  ctest --test-dir "$build" -L e2e -LE realtime -j "$jobs" ${CTEST_ARGS:-} \
    >"$logs/run-$run.txt" 2>&1
  status=$?
  cp "$build/Testing/Temporary/LastTest.log" "$logs/run-$run.log" 2>/dev/null
  summary=$(grep -E '^[0-9]+% tests passed' "$logs/run-$run.txt")
  if ((status == 0)); then
    green=$((green + 1))
    echo "run $run: green in $((SECONDS - start)) s ($summary)"
    continue
  fi
  echo "run $run: RED in $((SECONDS - start)) s ($summary)"
  failed=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$logs/run-$run.txt")
  for name in $failed; do
    echo "   $name:"
    last_words "$logs/run-$run.log" "$name"
  done
done
echo "# $green of $runs runs green"
((green == runs))
