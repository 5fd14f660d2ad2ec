#!/usr/bin/env bash
# window_test: what the desktop sees of the game. Its top-level window carries the class
# the desktop entry names (StartupWMClass), so a dock can match the two. With no window
# manager it is one ordinary window over the whole screen, the picture scaled into its middle
# (desktop_test checks the picture), and the pointer stays free to leave it.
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

window_up() {
  top_window=$(xdotool search --name '^starshoal$' 2>/dev/null | head -n1)
  [[ -n $top_window && -n $(mapped_windows) ]]
}

pointer_at() { [[ $(xdotool getmouselocation) == "x:$1 y:$2 "* ]]; }

for screen in 640x480 1920x1080; do
  echo "# a ${screen} screen"
  start_xvfb "${screen}x16"
  quiet_sound
  start_game "$data_dir"
  wait_until 60 window_up || fail "$screen: no window named starshoal mapped"
  class=$(xprop -id "$top_window" WM_CLASS)
  [[ $class == "WM_CLASS(STRING) = \"starshoal\", \"$wanted_class\"" ]] ||
    fail "$screen: the window's class is $class, the desktop entry's $wanted_class"

  shown=$(mapped_windows)
  [[ $shown == "${screen}+0+0 override-redirect:no" ]] ||
    fail "$screen: expected one ordinary window over the whole screen, mapped: ${shown:-nothing}"
  # Nothing holds the pointer: it goes to the screen's corner and stays there.
  xdotool mousemove 0 0
  wait_until 5 pointer_at 0 0 || fail "$screen: the pointer is held at $(xdotool getmouselocation)"

  hold_key Escape 0.2
  wait_game_exit 30
  [[ $game_status == 0 ]] || fail "$screen: Escape ended the game with status $game_status"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
echo "e2e window: all checks passed"
