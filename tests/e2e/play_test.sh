#!/usr/bin/env bash
# play_test: the game starts on a real X server, shows its frame and status display, flies
# right under the arrow key, fires under Space, shows "Game Over" with no red square when its
# shields are gone, and quits on Escape with status 0; without assets or a display it says why.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Where the ship's sprite best matches the screen along its starting row.
ship_x() {
  "$PROBE" find "$1" "$data_dir/starship.bmp" 0 400 590 400
}

ship_at_start() {
  read -r x y share < <(ship_x "$(shot start)")
  [[ "$x" == 300 ]] && awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }'
}

echo "# no display: a clear message and status 1"
status=0
(cd "$data_dir" && env -u DISPLAY "$GAME") 2>"$work/nodisplay.err" || status=$?
[[ $status == 1 ]] || fail "without a display the game exited with $status"
grep -q "display" "$work/nodisplay.err" || fail "no display message: $(cat "$work/nodisplay.err")"

start_xvfb
quiet_sound

echo "# a missing asset: the file is named and the status is 1"
mkdir "$work/empty"
start_game "$work/empty"
wait_game_exit 10
[[ $game_status == 1 ]] || fail "with no assets the game exited with $game_status"
grep -q "starship.bmp" "$work/game.err" || fail "the missing file is not named"

echo "# the frame: the ship at its start, stars streaming, black margins"
start_game "$data_dir"
wait_until 15 ship_at_start || fail "the ship never showed at (300, 400): $(ship_x "$(shot last)")"
frame=$(shot frame)
stars=$("$PROBE" count "$frame" 0 0 639 479 255 255 255)
((stars >= 20)) || fail "only $stars white star pixels on the frame"
margin_black=$("$PROBE" count "$frame" 0 0 19 479 0 0 0)
margin_white=$("$PROBE" count "$frame" 0 0 19 479 255 255 255)
((margin_black + margin_white == 20 * 480)) || fail "the left margin holds more than stars"

echo "# the status display: \"Shields:\" and a full blue bar"
label=$("$PROBE" count "$frame" 580 20 639 27 255 255 255)
((label >= 40)) || fail "no \"Shields:\" label ($label white pixels)"
bar=$("$PROBE" count "$frame" 580 30 630 38 0 0 255)
((bar == 51 * 9)) || fail "the shield bar is not a full blue 51x9 block ($bar blue pixels)"

echo "# holding Space puts red laser bars above the ship"
xdotool keydown space
sleep 0.4
above=$("$PROBE" count "$(shot lasers)" 310 0 350 399 255 0 0)
xdotool keyup space
((above >= 2 * 17)) || fail "only $above red laser pixels above the ship"

echo "# holding Right moves the ship right"
hold_key Right 0.6
read -r x y share < <(ship_x "$(shot right)")
awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }' || fail "the ship is lost after moving (best $x, $share)"
((x > 330)) || fail "the ship only reached x $x after holding Right"

echo "# Escape quits with status 0"
hold_key Escape 0.2
wait_game_exit 5
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"

echo "# left where it starts, the ship is struck until \"Game Over\" shows; it stays, and no red square"
# A fresh game that never sees a key: the ship cannot drift out of the rocks' reach
# (none falls right of column 488), however late the key events of a busy machine land.
start_game "$data_dir"
wait_until 15 ship_at_start || fail "the second game's ship never showed at (300, 400)"
# Strong red outside the "Game Over" text, most seen on any Game Over frame. The explosion
# frames as they are painted are an 80x80 red square: about 6,000 such pixels.
most_red=0
game_over_seen() {
  local frame red
  frame=$(shot waiting)
  (($("$PROBE" count "$frame" 290 220 361 227 255 0 0) >= 30)) || return 1
  red=$(($("$PROBE" reds "$frame" 0 0 639 479) - $("$PROBE" reds "$frame" 280 215 380 232)))
  ((red > most_red)) && most_red=$red
  return 0
}
wait_until 120 game_over_seen ||
  fail "the ship was never destroyed (last seen at $(ship_x "$work/shot-waiting.ppm"))"
# Watched for two seconds, longer than the explosion frames would take to play.
watch_until=$(($(date +%s) + 2))
while (($(date +%s) <= watch_until)); do
  game_over_seen || fail "\"Game Over\" did not stay on screen"
done
((most_red < 400)) || fail "a red square showed at game over ($most_red strong red pixels)"

echo "# Escape on the Game Over screen quits with status 0"
hold_key Escape 0.2
wait_game_exit 5
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e: all checks passed"
