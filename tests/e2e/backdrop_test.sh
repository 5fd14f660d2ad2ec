#!/usr/bin/env bash
# backdrop_test: while the background picture slides through the middle of the screen, its
# left and right sides (screen columns 20 and 619) are near black and brighten gradually
# towards the middle, with no hard edge against the black margins beside them.
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Rows measured: the picture's unfaded middle covers them for several seconds of its slide.
top=200
bottom=280
# A column's brightness is the median over those rows of its brightest channel, so stars,
# rocks and lasers crossing it do not count. Measured: the middle columns average 38-70
# while the picture covers the rows, 10-16 while only its faded top or bottom does.
in_view_floor=32
near_black=8
# The largest change from one column to the next: one step of the 16-bit screen (4-8) plus
# the picture's own texture, faded as the picture is. Unfaded, the texture changes by up to
# 24 from one column to the next at some heights of the slide; a cut edge jumps from black to
# the picture's 38-70 in one column.
screen_step=8
texture_step=24
fade_columns=56

profile() { "$PROBE" columns "$1" "$2" $top "$3" $bottom; }

picture_in_view() {
  last_shot=$(shot view)
  middle=$(profile "$last_shot" 60 579 | awk '{ sum += $2 } END { printf "%d", sum / NR }')
  ((middle >= in_view_floor))
}

# Checks one side's profile, given from the margin inwards: black margin, near-black
# picture edge, then a gradual rise.
check_side() {
  local side=$1 edge=$2
  shift 2
  awk -v side="$side" -v edge="$edge" -v black=$near_black -v screen=$screen_step \
    -v texture=$texture_step -v fade=$fade_columns '
    function inside(c) { d = (c - edge) * (edge < 320 ? 1 : -1); return d > 0 ? d : 0 }
    { x[NR] = $1; v[NR] = $2 }
    $1 == edge && $2 > black { printf "the %s edge (column %d) is %d, not near black\n", side, $1, $2; bad = 1 }
    NR > 1 {
      step = screen + texture * (inside(x[NR]) < fade ? inside(x[NR]) : fade) / fade
      if (v[NR] - v[NR - 1] > step || v[NR - 1] - v[NR] > step) {
        printf "the %s side jumps from %d to %d between columns %d and %d (%d allowed there)\n", side, v[NR - 1], v[NR], x[NR - 1], x[NR], step; bad = 1
      }
    }
    { if ($2 > top) top = $2 }
    END { if (top <= v[1] + black) { printf "the %s side never brightens (%d at most)\n", side, top; bad = 1 }; exit bad }'
}

start_xvfb
quiet_sound
start_game "$data_dir"

echo "# the picture slides into the middle of the screen"
# It starts above the screen and takes about twelve seconds to slide fully into view.
last_shot=""
middle=0
wait_until 60 picture_in_view ||
  fail "the picture never filled rows $top-$bottom (middle brightness $middle)"

echo "# its sides fade into the black margins"
# From the black margin across the picture's faded sides (56 columns); further in, the
# picture's own bands may change as fast as they like.
profile "$last_shot" 12 76 >"$work/left"
profile "$last_shot" 563 627 | sort -rn >"$work/right"
check_side left 20 <"$work/left" || fail "left side: $(cat "$work/left" | tr '\n' ' ')"
check_side right 619 <"$work/right" || fail "right side: $(cat "$work/right" | tr '\n' ' ')"

hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e backdrop: all checks passed"
