#!/usr/bin/env bash
# run-tests: builds starshoal with its tests (installing what they need) and runs them all:
# once as the game ships, once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the tests of the timer counters once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test

# Builds in the given folder with the given sanitizer setting, then runs ctest with the
# remaining arguments.
build_and_test() {
  local dir=$1 sanitize=$2
  shift 2
  echo "== $dir${sanitize:+ (sanitizer: $sanitize)}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DSTARSHOAL_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure "$@"
}

# LeakSanitizer excuses only the ALSA sound driver's own leaks; their stacks run through the
# driver module, which frame-pointer unwinding cannot cross.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0"

build_and_test build-tests ""
build_and_test build-asan address
build_and_test build-tsan thread -L timer
