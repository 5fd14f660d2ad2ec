#!/usr/bin/env bash
# pad_test: the real game played from game pads alone, the pads faked by a preloaded library
# as the kernel's joystick devices (Xbox 360 pads) and played from a script written as the
# test goes. One scenario per run:
#   play    a pad present at start steers with its stick and its d-pad, fires with A, a
#           second pad plugged in steers the same, and Start then Back quits with status 0
#   unplug  a pad pulled out while it steers and fires lets go: the ship coasts to rest, the
#           guns stop, the game closes the pad, the keyboard still steers; a pad pulled out
#           and plugged in again at once under the same name (the game sees the same device
#           list) lets go too and then steers; Escape quits
#   late    with no pad at start the game says nothing; a pad plugged in later fires and
#           steers (how long after plugging in is printed: the game looks once a second);
#           Start then Back quits with status 0
# Usage: pad_test.sh play|unplug|late GAME SHOT_PROBE FAKE_JOYSTICK_LIBRARY
set -uo pipefail
scenario=$1
GAME=$2
PROBE=$3
FAKE=$4
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

script="$work/pads.script"
pad_log="$work/pads.log"
: >"$script"


# The pads are played on a quiet sky: no rock spoils a look at the ship or its lasers.
export FAKE_JOYSTICK_SCRIPT=$script FAKE_JOYSTICK_LOG=$pad_log
preloads=$FAKE
quiet_sky
start_game_with_pads() { start_game "$data_dir"; }

# Where the ship is, from the best match of its sprite along its starting row (x) or its
# starting column (y), into ship_x or ship_y; false unless at least SHARE (0.8 by default) of
# the sprite matches.
ship_on_row() {
  local y share
  read -r ship_x y share < <("$PROBE" find "$(shot row)" "$data_dir/starship.bmp" 0 400 639 400)
  seen="ship best matched at x $ship_x, $share of the sprite"
  awk -v s="$share" -v least="${1:-0.8}" 'BEGIN { exit !(s >= least) }'
}
ship_in_column() {
  local x share
  read -r x ship_y share < <("$PROBE" find "$(shot column)" "$data_dir/starship.bmp" 300 0 300 470)
  seen="ship best matched at y $ship_y, $share of the sprite"
  awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }'
}


paused_on_screen() {
  local word
  word=$("$PROBE" text "$(shot paused)" 296 236 6)
  seen="\"$word\" in the middle of the screen"
  [[ $word == Paused ]]
}
# Start pauses and Back (Select) quits from the pause.
quit_from_pause() {
  press 7
  wait_for 30 "the game paused by Start" paused_on_screen
  press 6
  wait_game_exit 30
  [[ $game_status == 0 ]] || fail "Start, then Back, ended the game with status $game_status"
}
ship_right_of() { ship_on_row 0.5 && ((ship_x > $1)); }
ship_left_of() { ship_on_row 0.5 && ((ship_x < $1)); }
ship_above() { ship_in_column && ((ship_y < $1)); }
ship_below() { ship_in_column && ((ship_y > $1)); }

# Red laser bars over the ship's two muzzles (x + 20 and x + 30), above row 400.
lasers_above_ship_at() {
  local red
  red=$("$PROBE" count "$(shot lasers)" $(($1 + 10)) 0 $(($1 + 40)) 399 255 0 0)
  seen="$red red laser pixels above a ship at x $1"
  ((red >= 2 * 17))
}
# No laser red in the muzzles' columns (x + 19 to x + 30) above row $2: lasers still leaving
# every 6 ticks would always show there.
no_laser_over_muzzles() {
  local red
  red=$("$PROBE" count "$(shot nolasers)" $(($1 + 19)) 0 $(($1 + 30)) "$2" 255 0 0)
  seen="$red laser-red pixels over the muzzles"
  ((red == 0))
}

# ship_at_rest row|column: the ship seen in the same place at two looks in a row, found on its
# row (by its column) or in its column (by its row).
last_place=""
ship_at_rest() {
  local before=$last_place now
  last_place=""
  if [[ $1 == row ]]; then
    ship_on_row || return 1
    now=$ship_x
  else
    ship_in_column || return 1
    now=$ship_y
  fi
  last_place=$now
  seen="$seen (the look before: ${before:-none})"
  [[ $before == "$now" ]]
}

log_count() { grep -c " $1 $2\$" "$pad_log" 2>/dev/null || true; }
pad_closed_twice() {
  local closes
  closes=$(log_count close 0)
  seen="$closes of the game's handles on pad 0 closed"
  ((closes >= 2))
}

start_xvfb
quiet_sound

case $scenario in
  play)
    echo "# a pad present at start: its stick moves the ship right"
    pad plug 0
    start_game_with_pads
    wait_for 30 "the ship showing at (300, 400)" ship_at_start
    pad axis 0 0 32767
    wait_for 30 "the ship leaving its start while the stick is pushed right" ship_right_of 330
    pad axis 0 0 0
    wait_for 30 "the ship at rest after the stick was let go" ship_at_rest row
    x=$ship_x

    echo "# its d-pad moves the ship left"
    pad axis 0 6 -32767
    wait_for 30 "the ship moving left of $x while the d-pad is held left" ship_left_of $((x - 30))
    pad axis 0 6 0
    wait_for 30 "the ship at rest after the d-pad was let go" ship_at_rest row
    x=$ship_x

    echo "# A fires: laser bars above the ship"
    pad button 0 0 1
    wait_for 30 "lasers above the ship while A is held" lasers_above_ship_at "$x"
    pad button 0 0 0

    echo "# a second pad plugged in steers the same, and the first still does"
    pad plug 1
    pad axis 1 0 32767
    wait_for 30 "the ship moving right of $x while the second pad's stick is pushed" \
      ship_right_of $((x + 30))
    pad axis 1 0 0
    wait_for 30 "the ship at rest after the second stick was let go" ship_at_rest row
    x=$ship_x
    pad axis 0 6 -32767
    wait_for 30 "the ship moving left of $x under the first pad's d-pad" ship_left_of $((x - 30))
    pad axis 0 6 0

    echo "# Start, then Back, quits with status 0"
    quit_from_pause
    ;;

  unplug)
    echo "# a pad pulled out while it pushes the ship up and fires"
    pad plug 0
    start_game_with_pads
    wait_for 30 "the ship showing at (300, 400)" ship_at_start
    pad axis 0 1 -32767
    pad button 0 0 1
    # The ship climbs 2 pixels a tick: from row 400 it reaches the top in about 3 s.
    wait_for 30 "the ship climbing while the stick is pushed up" ship_above 380
    pad unplug 0
    climbed_to=$ship_y
    echo "#   pulled out once the ship was seen at row $climbed_to"

    echo "# the ship coasts to rest short of the top, and the guns stop"
    # Held up, it would climb on to the top edge and rest there.
    wait_for 30 "the ship at rest after the pull" ship_at_rest column
    rest_y=$ship_y
    ((rest_y > 10)) || fail "the ship went on to the top edge (row $rest_y) after the pad was pulled out"
    echo "#   at rest at row $rest_y"
    wait_for 30 "a whole second without a laser over the muzzles" \
      holding 1 no_laser_over_muzzles 300 $((rest_y - 1))
    wait_for 30 "the game closing both its handles on the pad" pad_closed_twice

    echo "# the keyboard still steers"
    # Down held for a fifth of a second takes the ship some 30 rows down, well short of the
    # bottom: held until a look saw it move, on a busy machine it went on below the screen.
    # Tapped again only if the game missed the tap.
    for _ in 1 2 3; do
      hold_key Down 0.2
      wait_until 5 ship_below $((rest_y + 4)) && break
    done
    wait_for 30 "the ship moving down from row $rest_y after Down was tapped" \
      ship_below $((rest_y + 4))
    wait_for 30 "the ship at rest after Down was let go" ship_at_rest column
    rest_y=$ship_y

    echo "# pulled out and plugged in again at once, under the same name, while it pushes up"
    pad plug 0
    pad axis 0 1 -32767
    wait_for 30 "the pad plugged in again pushing the ship up" ship_above $((rest_y - 20))
    printf 'unplug 0\nplug 0\n' >>"$script"
    echo "#   pulled out and back once the ship was seen at row $ship_y"
    wait_for 30 "the ship at rest after the pull" ship_at_rest column
    ((ship_y > 10)) || fail "the ship went on to the top edge (row $ship_y) after the pad came back at rest"
    rest_y=$ship_y
    # Up, not down: near the bottom the ship soon hangs below the screen, too little of it
    # showing to be found, and a slow look would miss the rows between.
    pad axis 0 1 -32767
    wait_for 30 "the pad that came back pushing the ship up" ship_above $((rest_y - 30))
    pad axis 0 1 0

    echo "# Escape quits with status 0"
    hold_key Escape 0.2
    wait_game_exit 30
    [[ $game_status == 0 ]] || fail "Escape after the pull ended the game with status $game_status"
    ;;

  late)
    echo "# no pad at start: the game comes up and says nothing"
    start_game_with_pads
    wait_for 30 "the ship showing at (300, 400)" ship_at_start
    [[ ! -s $work/game.err ]] || fail "the game said something with no pad: $(cat "$work/game.err")"

    echo "# a pad plugged in later, A held: lasers above the ship"
    plugged_at=$(now_ms)
    pad plug 0
    pad button 0 0 1
    wait_for 30 "lasers from a pad plugged in after start" lasers_above_ship_at 300
    seen_at=$(now_ms)
    opened_at=$(awk '$2 == "open" && $3 == 0 { print $1; exit }' "$pad_log")
    echo "#   opened by the game $((opened_at - plugged_at)) ms after plugging in; lasers seen" \
      "after $((seen_at - plugged_at)) ms"
    pad button 0 0 0

    echo "# its stick steers"
    pad axis 0 0 32767
    wait_for 30 "the ship moving right under the late pad's stick" ship_right_of 330
    pad axis 0 0 0

    echo "# Start, then Back, quits with status 0"
    quit_from_pause
    [[ ! -s $work/game.err ]] || fail "the game said something about the pad: $(cat "$work/game.err")"
    ;;

  *)
    fail "no scenario named $scenario"
    ;;
esac
echo "e2e pad $scenario: all checks passed"
