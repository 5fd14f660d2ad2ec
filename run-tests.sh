#!/usr/bin/env bash
# run-tests: checks the house style, builds starshoal with its tests (installing what they
# need) and runs them all. The builds, and which tests each runs by their ctest labels:
#
#   build        made as                           runs
#   build-tests  the game as it ships (-O2)        -LE "realtime|package|sanitized", then
#                                                  -L package beside build-asan's tests, then
#                                                  -L realtime alone, last
#   build-asan   AddressSanitizer and UBSan (-O1)  -LE "realtime|package|variant"
#   build-tsan   ThreadSanitizer (-O1)             -L timer (only its program is built)
#   build-fuzz   clang with libFuzzer              tests/fuzz/run.sh: every saved input, then
#                                                  the targets side by side, FUZZ_SECONDS (60)
#
#   realtime   measures the sound on a real clock: alone, and on the game as it ships
#   package    builds the Debian package (in Release, twice over): on the game as it ships
#   sanitized  there for what a sanitizer sees (random play on a display): sanitized only
#   variant    one more bed of a path another bed runs (sizes, pads, desktops): as it ships
#   (e2e, replay, soak, timer, style, tools name what a test is, for `ctest -L` by hand.)
#
# Independent tests run side by side (each end-to-end test has its own X server and home);
# the sanitized builds build while the plain tests run, the package tests run beside the
# sanitized ones, and the fuzzers run niced beside everything.
set -euo pipefail
cd "$(dirname "$0")"
# Each stage's heading shows the seconds since the start, so a slow stage shows where it is.
say() { echo "== [${SECONDS} s] $*"; }
# What the builds need first; the tools the tests run install while the code builds.
tools/install-deps.sh build
tools/check-style.sh

# End-to-end tests spend most of their time waiting on the game's real clock: two per core
# keep the cores busy.
jobs=${TEST_JOBS:-$((2 * $(nproc)))}
logs=$(mktemp -d)
# Stages running in the background, by name: each in a process group of its own, so that none
# outlives a failed stage.
declare -A behind=()
stop_background() {
  local pid
  for pid in "${behind[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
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

# start_behind NAME COMMAND...: runs the command in the background, its output kept, in a
# process group of its own but in this session: with autogroups (Debian's kernels) each
# session gets an equal share of the processors, so `nice` in a session of its own held
# nothing back (the fuzzers, so started, took half the machine: the address build beside them
# took 137 s instead of 67 s).
start_behind() {
  local name=$1
  shift
  say "$name: in the background"
  perl -e 'setpgrp(0, 0); exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"' "$@" \
    >"$logs/$name.log" 2>&1 &
  behind[$name]=$!
}
# wait_behind NAME [show]: waits for it; shows its output when it failed, or when asked to.
wait_behind() {
  local name=$1 status=0
  wait "${behind[$name]}" || status=$?
  unset "behind[$name]"
  if [[ $status -ne 0 || ${2:-} == show ]]; then cat "$logs/$name.log"; fi
  if [[ $status -ne 0 ]]; then
    say "$name: failed" >&2
    exit "$status"
  fi
  say "$name: done"
}

# run_tests DIR CTEST_OPTIONS...: the folder's tests the options select, side by side.
run_tests() {
  local dir=$1
  shift
  say "$dir: tests $*, $jobs at a time"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

# Runs the folder's `realtime` tests one by one, with nothing else running, and shows their
# figures whether they pass or not.
run_realtime() {
  local dir=$1
  say "$dir: tests -L realtime, alone"
  ctest --test-dir "$dir" --output-on-failure -L realtime -V
}

configure build-tests ""
configure build-asan address
configure build-tsan thread
# The tools the tests run (X servers, sound servers, lintian) install while the code builds.
start_behind test-tools tools/install-deps.sh test
# The fuzz targets (clang, a folder of their own) build and run beside every other stage:
# each saved input, then the three side by side for FUZZ_SECONDS (a minute). Niced, they take
# what the other stages leave of the cores, so they start first, not to be the last stage
# waited for.
start_behind fuzzing nice -n 10 tests/fuzz/run.sh build-fuzz "${FUZZ_SECONDS:-60}"
say "build-tests: building"
cmake --build build-tests
wait_behind test-tools

# The ThreadSanitizer run is for the timer counters: it builds only what those tests run.
start_behind sanitized-builds bash -c \
  "cmake --build build-asan && cmake --build build-tsan --target real_timer_test"
run_tests build-tests -LE "realtime|package|sanitized"
# The package tests build the game twice more: they wait until the sanitized builds are done,
# and then run beside the address build's tests, which mostly wait on the game's clock.
wait_behind sanitized-builds
start_behind package-tests ctest --test-dir build-tests --output-on-failure -j 2 -L package
run_tests build-asan -LE "realtime|package|variant"
run_tests build-tsan -L timer
wait_behind package-tests show
wait_behind fuzzing show
run_realtime build-tests
say "all tests passed"
