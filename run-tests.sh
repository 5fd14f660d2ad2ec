#!/usr/bin/env bash
# run-tests: checks the house style, builds starshoal with its tests (installing what they
# need) and runs them all: once as the game ships, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests of the timer counters once more under
# ThreadSanitizer; and the fuzz targets of the asset checks run for a minute each. Independent
# tests run side by side (each end-to-end test has its own X server and home); the sanitized
# configurations build, and the fuzzers run, while the plain tests run.
# Tests labelled `realtime` measure real-time behaviour, so they run alone after the others.
set -euo pipefail
cd "$(dirname "$0")"
# Each stage's heading shows the seconds since the start, so a slow stage shows where it is.
say() { echo "== [${SECONDS} s] $*"; }
tools/install-deps.sh test
tools/check-style.sh

# End-to-end tests spend most of their time waiting on the game's real clock: two per core
# keep the cores busy.
jobs=${TEST_JOBS:-$((2 * $(nproc)))}
logs=$(mktemp -d)
background=""
fuzzing=""
# A build left running in the background must not outlive a failed stage: it runs in a
# process group of its own, and the whole group goes.
stop_background() {
  if [[ -n "$background" ]]; then kill -- "-$background" 2>/dev/null || true; fi
  if [[ -n "$fuzzing" ]]; then kill -- "-$fuzzing" 2>/dev/null || true; fi
  rm -rf "$logs"
}
trap stop_background EXIT

# LeakSanitizer excuses only the ALSA sound driver's own leaks; their stacks run through the
# driver module, which frame-pointer unwinding cannot cross.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0"

# Line tables are all the debug information a failure's stack needs, and compile in half the
# time of full information; the sanitized builds optimise less, as sanitizers are meant to run.
configure() {
  local optimise=-O2
  [[ -n $2 ]] && optimise=-O1
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise -g1 -DNDEBUG" -DSTARSHOAL_SANITIZE="$2" >/dev/null
}

# Runs a build command in the background, output kept for a failure; build_wait collects it.
build_behind() {
  local what=$1
  shift
  say "$what: building in the background"
  setsid "$@" >"$logs/build.log" 2>&1 &
  background=$!
  background_what=$what
}
build_wait() {
  local status=0
  wait "$background" || status=$?
  background=""
  if [[ $status -ne 0 ]]; then
    cat "$logs/build.log" >&2
    say "$background_what: the build failed" >&2
    exit "$status"
  fi
}

# Runs the tests of a folder that match the given ctest options, side by side.
run_parallel() {
  local dir=$1
  shift
  say "$dir: tests, $jobs at a time"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE realtime "$@"
}

# Runs the folder's `realtime` tests one by one, with nothing else running, and shows their
# figures whether they pass or not.
run_realtime() {
  local dir=$1
  if ctest --test-dir "$dir" -N -L realtime | grep -q "Total Tests: 0"; then return 0; fi
  say "$dir: real-time tests, alone"
  ctest --test-dir "$dir" --output-on-failure -L realtime -V
}

# The fuzz targets (clang, a folder of their own) build and run beside the other stages:
# every saved input, then each target for FUZZ_SECONDS (a minute). Niced, they take what the
# tests leave of a core.
fuzz_behind() {
  say "build-fuzz: building and fuzzing in the background"
  setsid nice -n 10 tests/fuzz/run.sh build-fuzz "${FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1 &
  fuzzing=$!
}
fuzz_wait() {
  local status=0
  wait "$fuzzing" || status=$?
  fuzzing=""
  cat "$logs/fuzz.log"
  [[ $status -eq 0 ]] || { say "build-fuzz: fuzzing failed" >&2; exit "$status"; }
}

configure build-tests ""
configure build-asan address
configure build-tsan thread
say "build-tests: building"
cmake --build build-tests
fuzz_behind

# The ThreadSanitizer run is for the timer counters: it builds only what those tests run.
build_behind "build-asan, then build-tsan" bash -c \
  "cmake --build build-asan && cmake --build build-tsan --target real_timer_test"
run_parallel build-tests
build_wait
run_parallel build-asan
run_parallel build-tsan -L timer
fuzz_wait
run_realtime build-tests
run_realtime build-asan
say "all tests passed"
