#!/usr/bin/env bash
# display_lost_test: the X server going away mid-game (a logout, a crashed or killed server)
# ends the game with one line on stderr and status 1: no signal, no core dump. Three times,
# at different moments of play, with the X server killed outright.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

ulimit -c unlimited  # a crash would leave a core: none may appear
run_dir="$work/run"
mkdir -p "$run_dir"
for file in "$data_dir"/*.bmp "$data_dir"/*.wav "$data_dir"/*.mid "$data_dir"/default.cfg; do
  ln -s "$file" "$run_dir/"
done
[[ -d $data_dir/patches ]] && ln -s "$data_dir/patches" "$run_dir/"

quiet_sound
for moment in 0.3 1.1 2.7; do
  echo "# the X server killed ${moment} s into the game"
  start_xvfb
  start_game "$run_dir"
  wait_for 30 "the game's screen coming up" screen_is_up
  sleep "$moment"  # the moment of play: input timing, not a wait
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  wait_game_exit 30
  lines=$(grep -v '^ALSA lib' "$work/game.err")
  echo "#   status $game_status after $exit_ms ms; said: $lines"
  ((game_status < 128)) || fail "the game died of signal $((game_status - 128))"
  [[ $game_status == 1 ]] || fail "the game ended with status $game_status, not 1"
  [[ $(grep -c . <<<"$lines") == 1 && $lines == *"display has gone away"* ]] ||
    fail "the game said more or other than one line: $lines"
  cores=$(find "$run_dir" -maxdepth 1 -name 'core*' | wc -l)
  ((cores == 0)) || fail "a core dump was left in $run_dir"
done
echo "e2e display_lost: all checks passed"
