#!/usr/bin/env bash
# run: builds the fuzz targets (clang, in BUILD_DIR) and runs them: first every saved input
# (tests/fuzz/regressions/KIND/) and the seed corpus once each, then the targets side by side,
# each for SECONDS (or for RUNS executions). A fault fails the run with the input that caused
# it saved in BUILD_DIR/findings/; the last line of each target says how many executions it
# ran without a fault.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS [KIND...]
#        FUZZ_RUNS=N tests/fuzz/run.sh BUILD_DIR 0 [KIND...]    (N executions each, no time limit)
# KIND: bitmap, wave, song (all three by default).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
seconds=$2
kinds=("${@:3}")
[[ ${#kinds[@]} -gt 0 ]] || kinds=(bitmap wave song)

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DSTARSHOAL_FUZZ=ON >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-2}" >/dev/null

fuzz=$build/tests/fuzz
mkdir -p "$build/findings"
# A hang is a fault too: no input may keep a loader or the player for ten seconds.
options=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
for kind in "${kinds[@]}"; do
  saved=$source_dir/tests/fuzz/regressions/$kind
  # Every saved input and seed once, whole.
  inputs=("$fuzz/corpus/$kind")
  [[ -d $saved ]] && inputs+=("$saved")
  "$fuzz/${kind}_fuzz" -runs=0 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$kind-" "${inputs[@]}" >"$build/findings/$kind-inputs.log" 2>&1 ||
    { cat "$build/findings/$kind-inputs.log" >&2; echo "fuzz $kind: a saved input failed" >&2; exit 1; }
  echo "fuzz $kind: $(find "${inputs[@]}" -type f | wc -l) saved inputs and seeds pass"
done

# fuzz_kind KIND: the target's fuzzer for SECONDS (or RUNS), its verdict in findings/KIND.result.
fuzz_kind() {
  local kind=$1 saved=$source_dir/tests/fuzz/regressions/$1
  # The working corpus grows from run to run in the build folder.
  local work=$build/fuzz-corpus/$kind log=$build/findings/$kind.log runs
  mkdir -p "$work"
  local limit=(-max_total_time="$seconds")
  [[ -n ${FUZZ_RUNS:-} ]] && limit=(-runs="$FUZZ_RUNS")
  local corpora=("$work" "$fuzz/corpus/$kind")
  [[ -d $saved ]] && corpora+=("$saved")
  if ! "$fuzz/${kind}_fuzz" "${options[@]}" "${limit[@]}" -artifact_prefix="$build/findings/$kind-" \
    "${corpora[@]}" >"$log" 2>&1; then
    { tail -n 60 "$log"
      echo "fuzz $kind: FAULT; the input is in $build/findings/ (see HACKING: fuzzing)"; } \
      >"$build/findings/$kind.result"
    return 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz $kind: ${runs:-?} executions, no fault" >"$build/findings/$kind.result"
}

# The kinds side by side, each for the whole span: a third of the time of one after another.
pids=()
for kind in "${kinds[@]}"; do
  fuzz_kind "$kind" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for kind in "${kinds[@]}"; do
  if ((status == 0)); then cat "$build/findings/$kind.result"; else cat "$build/findings/$kind.result" >&2; fi
done
exit $status
