#!/usr/bin/env bash
# update-screenshot: plays the real game for a few seconds on a private X server, with the
# end-to-end tests' own capture, and saves the frame as the README's screenshot.
# Usage: tools/update-screenshot.sh [BUILD_DIR]   (default: build-tests, built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
tools/install-deps.sh test
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null

build=$(realpath "$build")
GAME=$build/starshoal
PROBE=$build/tests/e2e/shot_probe
source tests/e2e/lib.sh
start_xvfb
quiet_sound
start_game "$(dirname "$GAME")"

# Fly for a while so rocks fill the sky, then drift left while firing.
ship_showing() {
  read -r x _ share < <("$PROBE" find "$(shot wait)" "$(dirname "$GAME")/starship.bmp" 0 400 590 400)
  [[ "$x" -ge 0 ]] && awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }'
}
wait_until 15 ship_showing || fail "the game never showed its ship"
sleep 3
xdotool keydown space
hold_key Left 0.3
sleep 0.35
frame=$(shot readme)
xdotool keyup space
hold_key Escape 0.2
wait_game_exit 5
convert "$frame" dist/screenshot.png
echo "saved dist/screenshot.png"
