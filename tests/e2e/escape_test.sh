#!/usr/bin/env bash
# escape_test: Escape ends the game with status 0 within a second wherever it comes: as soon
# as the screen is up, mid-flight at random moments, while firing and while steering; so do
# a terminal's Ctrl+C and a logout's SIGTERM or SIGHUP.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Up means the first frame is on screen: its status lines are white. (Keys pressed while the
# library is still setting the mode, before that, are discarded by the library itself.)
screen_is_up() {
  xdotool search --name '^starshoal$' >/dev/null 2>&1 &&
    (($("$PROBE" count "$(shot up)" 0 0 639 479 255 255 255) >= 50))
}

# Taps Escape like a player (0.1 s).
tap_escape() {
  xdotool keydown Escape
  sleep 0.1
  xdotool keyup Escape
}

# Runs the quitting action and expects the game gone, with status 0, within a second of it.
quit_ends_game() {
  local what=$1 pressed_at
  shift
  pressed_at=$(now_ms)
  "$@"
  while kill -0 "$game_pid" 2>/dev/null; do
    (($(now_ms) - pressed_at <= 1000)) || fail "$what: the game still ran a second after $*"
    sleep 0.02
  done
  game_status=0
  wait "$game_pid" || game_status=$?
  game_pid=""
  [[ $game_status == 0 ]] || fail "$what: $* ended the game with status $game_status"
}

# Starts a game, waits for its screen, then runs the given steps before Escape.
run_until_escape() {
  local what=$1
  shift
  start_game "$data_dir"
  wait_until 10 screen_is_up || fail "$what: the game's screen never came up"
  "$@"
  kill -0 "$game_pid" 2>/dev/null || fail "$what: the game ended before Escape"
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
  wait_until 10 screen_is_up || fail "SIG$signal: the game's screen never came up"
  sleep 1
  quit_ends_game "SIG$signal" kill -"$signal" "$game_pid"
done
echo "e2e escape: all checks passed"
