#!/usr/bin/env bash
# run-tests: builds starshoal with its tests (installing what they need) and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-tests
ctest --test-dir build-tests --output-on-failure
