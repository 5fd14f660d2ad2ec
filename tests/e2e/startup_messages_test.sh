#!/usr/bin/env bash
# startup_messages_test: what the game says on stderr as it starts. Any one asset missing
# from its working directory is named and ends the game with status 1; a machine without a
# sound card gets one line, not the sound library's probing, and a game that plays silent.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

assets=(starship.bmp asteroid.bmp bg.bmp level1.mid laser.wav hit.wav explode.wav)

start_xvfb
quiet_sound

echo "# each asset missing in turn: named, status 1"
for missing in "${assets[@]}"; do
  folder="$work/without-$missing"
  mkdir "$folder"
  for asset in "${assets[@]}"; do
    [[ $asset == "$missing" ]] || cp "$data_dir/$asset" "$folder/"
  done
  start_game "$folder"
  wait_game_exit 30
  [[ $game_status == 1 ]] || fail "without $missing the game exited with $game_status"
  grep -q -F "$missing" "$work/game.err" || fail "without $missing the message names another file"
  (($(wc -l <"$work/game.err") == 1)) || fail "without $missing the game said more than one line"
done

echo "# no sound card: one line on stderr, and the game plays on"
# ALSA pointed at a card that does not exist fails exactly as a machine without one does.
printf 'pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n' >"$HOME/.asoundrc"
start_game "$data_dir"
wait_for 30 "without a sound card, the game's screen coming up" screen_is_up
holds_for 1 "without a sound card, the game running on" game_running
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "without a sound card Escape ended the game with $game_status"
grep -q "no sound card" "$work/game.err" || fail "without a sound card the game did not say so"
(($(wc -l <"$work/game.err") == 1)) || fail "without a sound card stderr held more than one line"
echo "e2e startup messages: all checks passed"
