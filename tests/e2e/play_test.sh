#!/usr/bin/env bash
# play_test: the game starts on a real X server, shows its frame and status display, flies
# right under the arrow key, fires under Space, shows "Game Over" with no red square when its
# shields are gone, and quits on Escape with status 0; without assets or a display it says why.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Where the ship's sprite best matches the screen along its starting row (up to the right
# edge, where a ship held against it is drawn a step past its limit and partly cut off).
ship_x() {
  "$PROBE" find "$1" "$data_dir/starship.bmp" 0 400 639 400
}

# ship_found NAME FROM TO [SHARE]: the sprite found on the ship's row between columns FROM
# and TO, at least SHARE (0.8 by default) of its pixels matching.
ship_found() {
  local x y share
  read -r x y share < <(ship_x "$(shot "$1")")
  seen="best match at ($x, $y), $share of the sprite"
  awk -v s="$share" -v x="$x" -v from="$2" -v to="$3" -v least="${4:-0.8}" \
    'BEGIN { exit !(s >= least && x >= from && x <= to) }'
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
wait_game_exit 30
[[ $game_status == 1 ]] || fail "with no assets the game exited with $game_status"
grep -q "starship.bmp" "$work/game.err" || fail "the missing file is not named"

echo "# the frame: the ship at its start, stars streaming, black margins"
# No rock falls in this game, however long a busy machine takes over its steps: the ship,
# its lasers and its shields are looked at whole. The second game below has its rocks.
quiet_sky
start_game "$data_dir"
wait_for 30 "the ship showing at (300, 400)" ship_at_start
frame=$work/shot-start.ppm  # the first look that found it: the earliest frame there is
stars=$("$PROBE" count "$frame" 0 0 639 479 255 255 255)
((stars >= 20)) || fail "only $stars white star pixels on the frame"
margin_black=$("$PROBE" count "$frame" 0 0 19 479 0 0 0)
margin_white=$("$PROBE" count "$frame" 0 0 19 479 255 255 255)
((margin_black + margin_white == 20 * 480)) || fail "the left margin holds more than stars"

echo "# the status display: \"Shields:\" and a full blue bar"
label=$("$PROBE" count "$frame" 580 20 639 27 255 255 255)
((label >= 40)) || fail "no \"Shields:\" label ($label white pixels)"
# A solid block 9 rows high and 5 pixels a shield (plus one) wide: 51 x 9 for ten shields.
bar_row=$("$PROBE" count "$frame" 580 30 639 30 0 0 255)
bar=$("$PROBE" count "$frame" 580 30 639 38 0 0 255)
((bar == 9 * 51 && bar_row == 51)) ||
  fail "the shield bar is not a solid blue 51x9 block of ten shields ($bar blue pixels, $bar_row in its top row)"

echo "# holding Space puts red laser bars above the ship"
lasers_above() {
  local red
  red=$("$PROBE" count "$(shot lasers)" 310 0 350 399 255 0 0)
  seen="$red red laser pixels above the ship"
  ((red >= 2 * 17))
}
# Held until they show: on a busy machine the press may reach the game late.
xdotool keydown space
wait_for 30 "lasers above the ship while Space is held" lasers_above
xdotool keyup space

echo "# holding Right moves the ship right"
# Held until the ship is seen on its way (on a busy machine it may already be at the edge,
# partly cut off); once let go it drifts to a stop within the screen.
xdotool keydown Right
wait_for 30 "the ship leaving its start while Right is held" ship_found right 331 639 0.5
xdotool keyup Right
wait_for 30 "the ship at rest right of x 330" ship_found right 331 590

echo "# Escape quits with status 0"
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"

echo "# left where it starts, the ship is struck until \"Game Over\" shows; it stays, and no red square"
# A fresh game with its rocks, that never sees a key: the ship cannot drift out of the rocks'
# reach (none falls right of column 488), however late the key events of a busy machine land.
preloads=""
start_game "$data_dir"
wait_for 30 "the second game's ship showing at (300, 400)" ship_at_start
# Strong red outside the "Game Over" text, most seen on any Game Over frame. The explosion
# frames as they are painted are an 80x80 red square: about 6,000 such pixels.
most_red=0
game_over_seen() {
  local frame red
  frame=$(shot waiting)
  game_over_on "$frame" || return 1
  red=$(($("$PROBE" reds "$frame" 0 0 639 479) - $("$PROBE" reds "$frame" 280 215 380 232)))
  ((red > most_red)) && most_red=$red
  return 0
}
wait_for 180 "the ship destroyed and \"Game Over\" shown" game_over_seen
# Watched for two seconds, longer than the explosion frames would take to play.
holds_for 2 "\"Game Over\" staying on screen" game_over_seen
((most_red < 400)) || fail "a red square showed at game over ($most_red strong red pixels)"

echo "# Escape on the Game Over screen quits with status 0"
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e: all checks passed"
