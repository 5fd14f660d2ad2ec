#!/usr/bin/env bash
# soak_display_test: the real game on a real X server for over a minute of random key presses
# (arrows, Space, left Shift, alone and together, for random lengths), still showing its
# status display throughout, then Escape: status 0 and not one sanitizer or runtime report.
# Usage: soak_display_test.sh GAME PROBE [SECONDS [SEED]]
set -uo pipefail
GAME=$1
PROBE=$2
seconds=${3:-65}
seed=${4:-$(date +%s)}
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

RANDOM=$seed
echo "# $seconds s of random keys, seed $seed (rerun: $0 GAME PROBE $seconds $seed)"

keys=(Left Right Up Down space Shift_L)

# The status display's "Shields:" label, white at the top right, is on every frame.
status_showing() {
  local white
  white=$("$PROBE" count "$(shot status)" 580 20 639 27 255 255 255)
  seen="$white white pixels where \"Shields:\" stands"
  ((white >= 40))
}

alive() {
  game_running || fail "the game ended by itself during the soak"
}

# Lasers, or the red "Game Over" once the shields are gone.
red_showing() {
  local red
  red=$("$PROBE" count "$(shot last)" 0 0 639 479 255 0 0)
  seen="$red red pixels"
  ((red >= 2 * 17))
}

start_xvfb
quiet_sound
start_game "$data_dir"
wait_for 30 "the game's screen coming up" status_showing

end=$(($(date +%s) + seconds))
presses=0
checks=0
next_check=$(($(date +%s) + 5))
while (($(date +%s) < end)); do
  # One to three keys at once, held from a tap (0.05 s) to a long hold (1.5 s).
  held=()
  for ((n = RANDOM % 3 + 1; n > 0; n--)); do held+=("${keys[RANDOM % ${#keys[@]}]}"); done
  hold=$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.05 + 1.45 * (r / 32767) ^ 2 }')
  xdotool keydown "${held[@]}"
  sleep "$hold"
  xdotool keyup "${held[@]}"
  presses=$((presses + ${#held[@]}))
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.3 * r / 32767 }')"
  alive
  if (($(date +%s) >= next_check)); then
    # A screenshot under load may land between frames: the label must be back within the
    # deadline, not on the first look.
    wait_for 30 "the status display after $presses key presses" status_showing
    checks=$((checks + 1))
    next_check=$(($(date +%s) + 5))
  fi
done

# Still answering keys: Space puts red lasers up, unless the red "Game Over" is showing.
xdotool keydown space
wait_for 30 "lasers or \"Game Over\" while Space is held" red_showing
xdotool keyup space

hold_key Escape 0.1
wait_game_exit 30
[[ $game_status == 0 ]] || fail "the game ended with status $game_status"
if grep -Eq 'Sanitizer|runtime error' "$work/game.err"; then
  fail "a sanitizer report"
fi
echo "e2e soak: $presses key presses over $seconds s, the display checked $checks times;" \
  "clean exit"
