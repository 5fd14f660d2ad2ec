#!/usr/bin/env bash
# window_test: what the desktop sees of the game. Its top-level window carries the class
# the desktop entry names (StartupWMClass), so a dock can match the two. With no window
# manager the library's own choice of driver runs it full screen: one cover over the whole
# screen, in black, with the 640x480 picture in its middle, keyboard and pointer held.
set -uo pipefail
GAME=$1
PROBE=$2
DESKTOP_ENTRY=$3
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

wanted_class=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP_ENTRY")
[[ -n $wanted_class ]] || fail "$DESKTOP_ENTRY names no StartupWMClass"

# The windows mapped on the root, one line each: "WxH+X+Y override-redirect:yes|no".
mapped_windows() {
  local id
  for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
    xwininfo -id "$id" | awk '
      /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State/ { mapped = ($NF == "IsViewable") }
      /Override Redirect State/ { o = $NF }
      END { if (mapped) printf "%sx%s+%s+%s override-redirect:%s\n", w, h, x, y, o }'
  done
}

ship_at() {
  read -r found_x found_y share < <("$PROBE" find "$(shot start)" "$data_dir/starship.bmp" \
    "$left" $((top + 400)) $((left + 590)) $((top + 400)))
  [[ $found_x == $((left + 300)) ]] && awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }'
}

pointer_at() { [[ $(xdotool getmouselocation) == "x:$1 y:$2 "* ]]; }

for screen in 640x480 1920x1080; do
  echo "# a ${screen} screen"
  start_xvfb "${screen}x16"
  quiet_sound
  width=${screen%x*}
  height=${screen#*x}
  left=$(((width - 640) / 2))
  top=$(((height - 480) / 2))
  start_game "$data_dir"
  wait_until 15 ship_at || fail "$screen: no ship at ($((left + 300)), $((top + 400))): best ($found_x, $found_y, $share)"

  top_window=$(xdotool search --name '^starshoal$' | head -n1)
  [[ -n $top_window ]] || fail "$screen: no window named starshoal"
  class=$(xprop -id "$top_window" WM_CLASS)
  [[ $class == "WM_CLASS(STRING) = \"starshoal\", \"$wanted_class\"" ]] ||
    fail "$screen: the window's class is $class, the desktop entry's $wanted_class"

  shown=$(mapped_windows)
  [[ $shown == "${screen}+0+0 override-redirect:yes" ]] ||
    fail "$screen: expected one cover over the whole screen, mapped: ${shown:-nothing}"
  if ((top > 0)); then
    frame=$(shot cover)
    black_above=$("$PROBE" count "$frame" 0 0 $((width - 1)) $((top - 1)) 0 0 0)
    black_left=$("$PROBE" count "$frame" 0 0 $((left - 1)) $((height - 1)) 0 0 0)
    ((black_above == width * top && black_left == left * height)) ||
      fail "$screen: the screen around the picture is not all black"
  fi
  # The pointer cannot leave the picture.
  xdotool mousemove 0 0
  wait_until 5 pointer_at "$left" "$top" ||
    fail "$screen: the pointer went to $(xdotool getmouselocation), outside the picture"

  hold_key Escape 0.2
  wait_game_exit 30
  [[ $game_status == 0 ]] || fail "$screen: Escape ended the game with status $game_status"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
echo "e2e window: all checks passed"
