#!/usr/bin/env bash
# refresh-replays: rewrites the golden replays' expected digests from the current game code.
# Only for a deliberate change of play, named in its commit; never to make a failing
# replay pass. Usage: tools/refresh-replays.sh [BUILD_DIR]   (default build-tests)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --target replay_run
runner="$build/tests/replay/replay_run"
for game in $("$runner" --list); do
  "$runner" "$game" --write "tests/replay/expected/$game.txt"
  echo "refreshed tests/replay/expected/$game.txt"
done
git --no-pager diff --stat -- tests/replay/expected
