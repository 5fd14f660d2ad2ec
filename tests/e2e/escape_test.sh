#!/usr/bin/env bash
# escape_test: Escape ends the game with status 0 wherever it comes: as soon as the screen is
# up, mid-flight at random moments, while firing and while steering; so do a terminal's Ctrl+C
# and a logout's SIGTERM or SIGHUP. How long each exit took is printed; on a quiet machine it
# is well under a second, but the test only asks that the game ends.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Taps Escape like a player (0.1 s).
tap_escape() {
  xdotool keydown Escape
  sleep 0.1
  xdotool keyup Escape
}

# Runs the quitting action and expects the game gone, with status 0.
quit_ends_game() {
  local what=$1
  shift
  "$@"
  wait_game_exit 30
  echo "#   gone $exit_ms ms after $*"
  [[ $game_status == 0 ]] || fail "$what: $* ended the game with status $game_status"
}

# Starts a game, waits for its screen, then runs the given steps before Escape.
run_until_escape() {
  local what=$1
  shift
  start_game "$data_dir"
  wait_for 30 "$what: the game's screen coming up" screen_is_up
  "$@"
  game_running || fail "$what: the game ended before Escape"
  quit_ends_game "$what" tap_escape
}

pause_for() { sleep "$1"; }

# Keys held across the Escape, so it arrives while they still act.
while_holding() {
  xdotool keydown "$1"
  sleep "$2"
}

start_xvfb
quiet_sound

echo "# right as the first frame shows"
run_until_escape "at once" true

# Random moments, printed so a failure can be replayed.
for _ in 1 2; do
  moment=$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.2 + 2.8 * r / 32767 }')
  echo "# $moment s into the game"
  run_until_escape "after $moment s" pause_for "$moment"
done

echo "# while Space is held down"
run_until_escape "while firing" while_holding space 0.8
xdotool keyup space

echo "# while steering left"
run_until_escape "while steering" while_holding Left 0.5
xdotool keyup Left

for signal in INT TERM HUP; do
  echo "# SIG$signal mid-flight"
  start_game "$data_dir"
  wait_for 30 "SIG$signal: the game's screen coming up" screen_is_up
  sleep 1  # a second of flight before the signal: input timing, not a wait
  quit_ends_game "SIG$signal" kill -"$signal" "$game_pid"
done
echo "e2e escape: all checks passed"
