#!/usr/bin/env bash
# desktop_test: the game on one kind of desktop, as a player meets it. BED is
#   x11:WxH:none      a bare Xvfb screen of that size, no window manager
#   x11:WxH:openbox   the same with openbox, a window manager that follows EWMH
#   sway:WxH          a headless Wayland compositor (sway) running X programs through Xwayland
#   heads:none|openbox  one X screen of two 1920x1080 monitors side by side (Xephyr with
#                     Xinerama, inside a private Xvfb), without and with a window manager
#   sway2:side|stacked  sway with two outputs, 1920x1080 and 2560x1440, side by side or one
#                     above the other
#   nomap             a window manager that never maps the game's window
# On each: the window covers one monitor, and the picture is the largest 4:3 area of it,
# centred on black, and reads back as the game's own 640x480 frame (its status text and the
# ship in place); the window that shows carries the game's name and class and the full-screen
# state. With two monitors the picture follows the window to the other one and through that
# monitor's changes of mode; F11 leaves full screen for a window that the picture fits, however
# it is resized, and Alt+Enter goes back. Where no window manager maps the window, the game
# ends within 20 s with one line and status 1. On X11 another client's
# keyboard and pointer grabs succeed while the game is in front. Where something can take the
# focus (a window manager, sway), the world stands still while another window has it, and
# after it comes back the arrow keys steer the ship; everywhere Escape ends the game with 0.
set -uo pipefail
arguments=("$@")
GAME=$1
PROBE=$2
GRAB_PROBE=$3
X_SHOT=$4
BED=$5
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

kind=${BED%%:*}
rest=${BED#*:}
size=${rest%%:*}
wm=${rest#*:}
# The monitors, "WxH+X+Y" each, the first where a desktop without a window manager shows it.
case $kind in
  heads)
    size=3840x1080
    monitors=(1920x1080+0+0 1920x1080+1920+0)
    ;;
  sway2)
    layout=$rest
    wm=sway
    size=4480x1440
    monitors=(1920x1080+0+0 2560x1440+1920+0)
    if [[ $layout == stacked ]]; then
      size=2560x2520
      monitors=(1920x1080+0+0 2560x1440+0+1080)
    fi
    ;;
  nomap)
    size=640x480
    wm=nomap
    monitors=(640x480+0+0)
    ;;
  *) monitors=("$size+0+0") ;;
esac
[[ $kind == sway ]] && wm=sway
screen_w=${size%x*}
screen_h=${size#*x}
on_sway=""
[[ $kind == sway* ]] && on_sway=yes
# Beds of more than one monitor, and those where the window mode is tried.
several=""
((${#monitors[@]} > 1)) && several=yes
window_mode=""
[[ $BED == heads:openbox || $BED == sway2:side ]] && window_mode=yes

fit_picture "$screen_w" "$screen_h"

# ---- the display --------------------------------------------------------------------------

sway_user=starshoal-e2e
sway_pid=""
sway_dir=""
other_pid=""
wm_pid=""
nested_pid=""
stop_desktop() {
  if [[ -n $other_pid ]]; then kill "$other_pid" 2>/dev/null || true; fi
  if [[ -n $wm_pid ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [[ -n $nested_pid ]]; then kill "$nested_pid" 2>/dev/null || true; fi
  if [[ -n $sway_pid ]]; then kill "$sway_pid" 2>/dev/null || true; fi
  if [[ -n $sway_dir ]]; then rm -rf "$sway_dir"; fi
}
# A failure on sway shows how the compositor's log ends. Now and then Xwayland itself ends
# mid-run on a busy machine (seen about once in 25 runs, as a key arrived through wtype); the
# game then says its display went away and quits, as it should. That is the bed failing, not
# the game: the bed is set up and run again once, and says so.
on_exit() {
  local status=$? x_server=answering
  if [[ $status -ne 0 && -s $work/sway.log ]]; then
    xdpyinfo >/dev/null 2>&1 || x_server=gone
    echo "--- sway $(kill -0 "$sway_pid" 2>/dev/null && echo "still running" || echo "gone")," \
      "its X server $x_server; sway's log ends:" >&2
    tail -n 12 "$work/sway.log" >&2
  fi
  if [[ $status -ne 0 && -n $wm_pid ]]; then
    echo "--- openbox $(kill -0 "$wm_pid" 2>/dev/null && echo "still running" || echo "gone");" \
      "its log ends:" >&2
    tail -n 12 "$work/wm.log" >&2
  fi
  stop_desktop
  cleanup
  if [[ $status -ne 0 && $x_server == gone && -z ${DESKTOP_BED_AGAIN:-} ]]; then
    echo "# the compositor's X server ended under the bed: setting the bed up again" >&2
    DESKTOP_BED_AGAIN=1 exec bash "$0" "${arguments[@]}"
  fi
}
trap on_exit EXIT

# What the user's compositor answers, asked as that user sees it.
# A compositor that has gone away must fail the step that asks it, not hang it.
as_sway() {
  timeout 20 env XDG_RUNTIME_DIR="$sway_dir" WAYLAND_DISPLAY=wayland-1 \
    SWAYSOCK="$sway_dir/sway.sock" "$@"
}

# sway will not run as root: it runs as an unprivileged user of its own, made if missing, in a
# runtime folder of its own. Xwayland starts when the config's exec line first needs it; that
# line lets root (the test and the game) in and writes the display where the test reads it.
start_sway() {
  id -u "$sway_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin "$sway_user" ||
    fail "cannot make the user $sway_user to run sway"
  sway_dir=$(mktemp -d /tmp/starshoal-sway.XXXXXX)
  chown "$sway_user" "$sway_dir"
  chmod 700 "$sway_dir"
  local output outputs="" number=0
  for output in "${monitors[@]}"; do
    number=$((number + 1))
    outputs+="output HEADLESS-$number mode --custom ${output%%+*}@60Hz position $(
      echo "${output#*+}" | tr + ' ')"$'\n'
  done
  cat >"$sway_dir/config" <<EOF
$outputs
xwayland enable
exec sh -c 'xhost +si:localuser:root >/dev/null && echo \$DISPLAY > $sway_dir/display'
EOF
  chown "$sway_user" "$sway_dir/config"
  runuser -u "$sway_user" -- env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_dir" \
    SWAYSOCK="$sway_dir/sway.sock" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=${#monitors[@]} \
    WLR_RENDERER=pixman sway -c "$sway_dir/config" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  wait_until 30 test -s "$sway_dir/display" || fail "sway did not start: $(tail -5 "$work/sway.log")"
  export DISPLAY
  DISPLAY=$(cat "$sway_dir/display")
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "Xwayland ($DISPLAY) did not answer"
  # wtype loads a keymap per call: a first call naming every key the test sends, in the order
  # the later calls use (hold, below), so that they all meet the same map.
  local key words=()
  for key in "${wtype_keys[@]}"; do words+=(-p "$key"); done
  as_sway wtype "${words[@]}" >/dev/null 2>&1 || true
}

# Two monitors on one X screen: Xephyr's two screens joined by Xinerama, shown on a private
# Xvfb large enough for both.
start_heads() {
  start_xvfb 3840x1200x24
  rm -f "$work/nested"
  Xephyr -displayfd 6 +xinerama -screen 1920x1080 -screen 1920x1080 -nolisten tcp -noreset \
    6>"$work/nested" 2>"$work/xephyr.err" &
  nested_pid=$!
  wait_until 30 test -s "$work/nested" || fail "Xephyr did not start: $(tail -5 "$work/xephyr.err")"
  DISPLAY=":$(head -n1 "$work/nested")"
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "Xephyr ($DISPLAY) did not answer"
  echo "# $(xdpyinfo -ext XINERAMA | grep -c 'head #') Xinerama heads: $(xdpyinfo -ext XINERAMA |
    awk '/head #/ { printf "%s ", $3 $4 $5 }')"
}

start_display() {
  if [[ -n $on_sway ]]; then
    start_sway
  else
    if [[ $kind == heads ]]; then
      start_heads
    else
      start_xvfb "${size}x16"
    fi
    if [[ $wm == nomap ]]; then
      "$(dirname "$X_SHOT")/never_map_wm" >"$work/wm.log" 2>&1 &
      wm_pid=$!
      wait_until 30 grep -q ready "$work/wm.log" || fail "the window manager did not start: $(cat "$work/wm.log")"
    fi
    if [[ $wm == openbox ]]; then
      # openbox names itself on the root window early in its start and takes windows in only
      # once it is done; its start-up command runs then, and only then does the game start.
      openbox --startup "touch $work/wm.up" >"$work/wm.log" 2>&1 &
      wm_pid=$!
      wait_until 30 test -e "$work/wm.up" || fail "openbox did not start: $(tail -5 "$work/wm.log")"
      wm_named || fail "openbox does not name itself on the root window"
    fi
  fi
}

wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The whole screen as a binary PPM, by the compositor's own screenshot on sway.
screen_shot() {
  local file="$work/screen-$1.ppm"
  if [[ -n $on_sway ]]; then
    as_sway grim -t ppm "$file" 2>/dev/null || return 1
  else
    "$X_SHOT" "$file" || return 1
  fi
  echo "$file"
}

# The picture's area cut out of a screen shot (kept as screen-NAME.ppm) and sampled back to 640x480 at pixel centres:
# exactly the game's frame when the area holds the frame scaled by nearest neighbour.
picture_shot() {
  local screen file="$work/picture-$1.ppm"
  screen=$(screen_shot "$1") || return 1
  picture_from "$screen" "$file" || return 1
  echo "$file"
}

# ---- what the picture says ----------------------------------------------------------------

# The game's window as the X server places it, "WxH+X+Y", into window_at; where its picture
# must then be, into area_x, area_y, area_w and area_h.
locate_picture() {
  local window
  window=$(game_window)
  [[ -n $window ]] || { seen="no starshoal window"; return 1; }
  window_at=$(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { printf "%sx%s+%s+%s", w, h, x, y }')
  local w=${window_at%%x*} rest=${window_at#*x}
  local h=${rest%%+*} place=${rest#*+}
  [[ -n $w && $w -gt 0 && $h -gt 0 ]] || { seen="no geometry for the window"; return 1; }
  fit_picture "$w" "$h"
  area_x=$((area_x + ${place%+*}))
  area_y=$((area_y + ${place#*+}))
}

picture_up() {
  local pic
  game_running || { seen="the game had ended"; return 1; }
  locate_picture || return 1
  pic=$(picture_shot up) || { seen="no screen shot"; return 1; }
  read_status "$pic"
}

# The window is WANTED ("WxH+X+Y", or "monitor" for any one of them) and its picture reads as
# the game's frame there: status line, "Shields" at its right edge.
picture_in_window() {
  local pic shields
  game_running || { seen="the game had ended"; return 1; }
  locate_picture || return 1
  if [[ $1 == monitor ]]; then
    [[ " ${monitors[*]} " == *" $window_at "* ]] || { seen="the window at $window_at"; return 1; }
  elif [[ $1 == smaller ]]; then
    [[ " ${monitors[*]} " != *" $window_at "* ]] || { seen="the window at $window_at"; return 1; }
  else
    [[ $window_at == "$1" ]] || { seen="the window at $window_at"; return 1; }
  fi
  pic=$(picture_shot window) || { seen="no screen shot"; return 1; }
  read_status "$pic" || { seen="the window at $window_at, $seen"; return 1; }
  shields=$("$PROBE" text "$pic" 580 20 7)
  seen="the window at $window_at, the picture's \"Shields\" reads \"$shields\""
  [[ $shields == "Shields" ]]
}

ship_x_on() {
  local x y share
  read -r x y share < <("$PROBE" find "$1" "$data_dir/starship.bmp" 0 400 639 400)
  seen="ship best at ($x, $y), $share of it"
  awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }' || return 1
  ship_x=$x
}

ship_shot=picture_shot

ship_right_of() {
  local pic
  pic=$(picture_shot steer) || return 1
  [[ -n ${E2E_KEEP_SHOTS:-} ]] && cp "$pic" "$E2E_KEEP_SHOTS/steer.ppm"
  ship_x_on "$pic" && ((ship_x > $1))
}

# The desktop may still be placing the other window, and moving or resizing the game's to make
# room: each look finds the picture where the window is then.
status_still() {
  local pic
  locate_picture || return 1
  pic=$(picture_shot still) || return 1
  read_status "$pic" || return 1
  seen="distance $distance, shield bar $bar pixels (was $1 and $2)"
  [[ $distance == "$1" && $bar == "$2" ]]
}

# The status line read from the picture where the window is now.
status_readable() {
  local pic
  locate_picture || return 1
  pic=$(picture_shot away) || { seen="no screen shot"; return 1; }
  read_status "$pic"
}

# ---- keys and focus -----------------------------------------------------------------------

# A key held for the given seconds as a keyboard would: through the compositor on sway, by
# XTEST on X11. This is input, not a wait: what the key does must still be waited for.
# wtype sends each call's keys with a keymap of its own, numbered in the order the call names
# them, and the X side may still read a call's keys by the last call's map: every call names
# the test's three keys in one order (a key not pressed is only released) after a pause.
# The keys the test sends, in the one order every wtype call names them.
wtype_keys=(Escape Right Left F11 Alt_L Return)
hold() {
  if [[ -z $on_sway ]]; then
    hold_key "$1" "$2"
    return
  fi
  local key words=()
  for key in "${wtype_keys[@]}"; do
    if [[ $key == "$1" ]]; then words+=(-P "$key" -s "$(awk -v s="$2" 'BEGIN { print int(s * 1000) }')" -p "$key"); else words+=(-p "$key"); fi
  done
  as_sway wtype -s 400 "${words[@]}"
}

game_window() { xdotool search --name '^starshoal$' 2>/dev/null | head -n1; }

# The window that has the focus now, in words.
focus_on() {
  if [[ -n $on_sway ]]; then
    as_sway swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
f = walk(json.load(sys.stdin))
print((f or {}).get("name") or "")'
  else
    xdotool getwindowfocus getwindowname 2>/dev/null
  fi
}
focus_is() {
  local now
  now=$(focus_on)
  seen="focus on \"$now\""
  [[ $now == "$1" ]]
}

# Another window takes the focus: a small message window, as a player would open anything.
focus_away() {
  xmessage -name away -title away -geometry -0-0 "away from the game" &
  other_pid=$!
  if [[ -n $on_sway ]]; then
    wait_until 30 sway_has_window away || fail "the message window never showed on sway"
    as_sway swaymsg '[title="away"] focus' >/dev/null
  else
    wait_until 30 xdotool search --name '^away$' >/dev/null 2>&1 ||
      fail "the message window never showed"
    xdotool windowactivate "$(xdotool search --name '^away$' | head -n1)" 2>/dev/null
  fi
  wait_for 30 "the focus moving to the other window" focus_is away
}

focus_back() {
  if [[ -n $on_sway ]]; then
    as_sway swaymsg '[class="org.starshoal.starshoal"] focus' >/dev/null
  else
    xdotool windowactivate "$(game_window)" 2>/dev/null
  fi
  wait_for 30 "the focus coming back to the game" focus_is starshoal
}

sway_tree() { as_sway swaymsg -t get_tree; }
sway_has_window() { sway_tree | grep -q "\"name\": \"$1\""; }

# The game's node in sway's tree: "name class fullscreen_mode WxH".
sway_game_node() {
  sway_tree | python3 -c '
import json, sys
def walk(n):
    props = n.get("window_properties") or {}
    if props.get("class") == "org.starshoal.starshoal":
        r = n["rect"]
        print(n.get("name"), props.get("class"), n.get("fullscreen_mode"), "%dx%d" % (r["width"], r["height"]))
        return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}

# ---- the run ------------------------------------------------------------------------------

start_display
quiet_sound
# No rock in the sky: the steps below take a busy machine minutes at the largest screens, and
# the ship must still be whole where it started when the steering step comes.
quiet_sky
echo "# bed: $kind ${screen_w}x${screen_h}, monitors ${monitors[*]}, window manager: $wm, X display $DISPLAY"
[[ -n $on_sway ]] && echo "# $(as_sway sway --version 2>/dev/null), Xwayland root depth $(xdpyinfo | awk '/depth of root window/ { print $5; exit }')"

# What the desktop shows of the game, for a failure's message.
desktop_state() {
  local window
  window=$(game_window)
  echo "window ${window:-none};" \
    "$( [[ -n $window ]] && xwininfo -id "$window" | awk '/Map State|Width|Height/ { printf "%s ", $0 }')" \
    "focus on \"$(focus_on)\""
}

start_game "$data_dir"

if [[ $wm == nomap ]]; then
  echo "# a window manager that never maps the window: one line, status 1"
  wait_game_exit 60
  lines=$(wc -l <"$work/game.err")
  echo "#   the game ended after $exit_ms ms with status $game_status: $(cat "$work/game.err")"
  [[ $game_status == 1 ]] || fail "the game ended with status $game_status"
  ((lines == 1)) && grep -q "did not show the game's window" "$work/game.err" ||
    fail "the game did not say in one line that its window was never shown"
  ((exit_ms <= 20000 * patience)) || fail "the game took $exit_ms ms to give up on its window"
  echo "e2e desktop $BED: all checks passed"
  exit 0
fi

wait_until 60 picture_up ||
  fail "the game's picture did not come up within 60 s (last seen: $seen; $(desktop_state))"
window=$(game_window)
[[ -n $window ]] || fail "no window named starshoal"
class=$(xprop -id "$window" WM_CLASS)
state=$(xprop -id "$window" _NET_WM_STATE)
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State/ { m = $NF } /Override Redirect/ { o = $NF }
  END { printf "%sx%s+%s+%s %s override-redirect:%s", w, h, x, y, m, o }')
echo "# found: window $window $geometry"
echo "# found: $class; $state"
echo "# found: picture expected at ${area_w}x${area_h}+${area_x}+${area_y}," \
  "aspect $(awk -v w=$area_w -v h=$area_h 'BEGIN { printf "%.4f (4:3 is 1.3333)", w / h }')," \
  "status \"$seen\""
if [[ -n $on_sway ]]; then
  node=$(sway_game_node)
  echo "# found: sway tree node: ${node:-none}"
  [[ $node == "starshoal org.starshoal.starshoal 1 ${window_at%%+*}" ]] ||
    fail "the compositor's tree does not hold the game's full-screen window (node: ${node:-none})"
fi

wanted_class='WM_CLASS(STRING) = "starshoal", "org.starshoal.starshoal"'
[[ $class == "$wanted_class" ]] || fail "the window's class is $class"
[[ $state == *_NET_WM_STATE_FULLSCREEN* ]] || fail "the window is not in the full-screen state: $state"
# Without a window manager the game picks the first monitor; with one, the window manager does.
if [[ $wm == none ]]; then
  [[ $geometry == "${monitors[0]} IsViewable override-redirect:no" ]] ||
    fail "the window that shows is $geometry, not a managed window over the monitor ${monitors[0]}"
else
  [[ " ${monitors[*]} " == *" ${geometry%% *} "* && $geometry == *" IsViewable override-redirect:no" ]] ||
    fail "the window that shows is $geometry, not a managed window over one of ${monitors[*]}"
fi
monitor_w=${window_at%%x*}
monitor_h=${window_at#*x}
monitor_h=${monitor_h%%+*}
monitor_place=${window_at#*+}
monitor_x=${monitor_place%+*}
monitor_y=${monitor_place#*+}

echo "# the picture: the game's frame in the middle, black either side"
picture=$(picture_shot frame) || fail "no screen shot"
last_screen=$work/screen-frame.ppm
read_status "$picture" || fail "the picture does not read back as the game's frame: $seen"
shields=$("$PROBE" text "$picture" 580 20 7)
[[ $shields == "Shields" ]] || fail "the picture's right edge is off: \"Shields\" reads \"$shields\""
wait_for 60 "the ship at its start place (300, 400) in the picture" ship_at_start
if ((area_x > monitor_x)); then
  left=$("$PROBE" count "$last_screen" "$monitor_x" "$monitor_y" $((area_x - 1)) \
    $((monitor_y + monitor_h - 1)) 0 0 0)
  right=$("$PROBE" count "$last_screen" $((area_x + area_w)) "$monitor_y" \
    $((monitor_x + monitor_w - 1)) $((monitor_y + monitor_h - 1)) 0 0 0)
  black=$((left + right))
  ((black == (monitor_w - area_w) * monitor_h)) ||
    fail "the monitor beside the picture is not all black ($black pixels)"
fi
# The picture's edges are where the frame's are: its right edge cuts "Shields:" in its colon.
edge_white=$("$PROBE" count "$last_screen" $((area_x + area_w - 1)) $area_y $((area_x + area_w - 1)) \
  $((area_y + area_h - 1)) 255 255 255)
echo "# found: white pixels on the picture's last column: $edge_white"

# A key, with Alt if asked (press [alt] KEY), held a moment as a zero-length tap is missed by
# the game's key state: through the compositor on sway, as a keyboard's keys go, by XTEST on
# X11.
press() {
  local key=${*: -1}
  if [[ -n $on_sway ]]; then
    # Alt as the key a keyboard has, not as a modifier flag: the game reads the key. Every
    # key is named in the one order, the others released only, for the keymap's sake.
    local words=() other
    for other in "${wtype_keys[@]}"; do
      if [[ $other == "$key" ]]; then
        words+=(-P "$key" -s 150 -p "$key")
      elif [[ $other == Alt_L && $# -gt 1 ]]; then
        words+=(-P Alt_L)
      else
        words+=(-p "$other")
      fi
    done
    [[ $# -gt 1 ]] && words+=(-p Alt_L)
    as_sway wtype -s 400 "${words[@]}"
    return
  fi
  [[ $# -gt 1 ]] && xdotool keydown alt
  xdotool keydown "$key"
  sleep 0.15
  xdotool keyup "$key"
  [[ $# -gt 1 ]] && xdotool keyup alt
}

# Full screen is a window over a whole monitor (with no window manager nobody changes the
# window's state, so the state alone does not tell).
full_screen_now() { locate_picture && [[ " ${monitors[*]} " == *" $window_at "* ]]; }

# Out of full screen: a window smaller than the monitor; or on sway, which tiles a window it
# managed before the game asked for full screen (on a busy machine, at times) over the whole
# output, one whose state no longer says full screen.
out_of_full_screen() {
  local state
  picture_in_window smaller && return 0
  [[ -n $on_sway ]] || return 1
  picture_in_window monitor || return 1
  state=$(xprop -id "$(game_window)" _NET_WM_STATE 2>/dev/null)
  seen="$seen, state${state#*=}"
  [[ $state != *_NET_WM_STATE_FULLSCREEN* ]]
}

# switch_screen KEYS...: the keys that switch between full screen and a window, pressed again
# while the window stays as it was (a key that lands before the X server has moved the focus
# to the game after a change goes to no one); then waits for the picture in the new window.
switch_screen() {
  local was tries
  full_screen_now && was=full || was=window
  for tries in 1 2 3 4 5; do
    press "$@"
    echo "#   pressed $* (try $tries): the window at ${window_at:-?}, focus on \"$(focus_on)\", state $(xprop -id "$(game_window)" _NET_WM_STATE 2>/dev/null | cut -d= -f2)"
    if [[ $was == full ]]; then
      wait_until 10 out_of_full_screen && return 0
      full_screen_now || break
    else
      wait_until 10 picture_in_window monitor && return 0
      full_screen_now && break
    fi
  done
  if [[ $was == full ]]; then
    wait_for 60 "a window out of full screen, its picture whole" out_of_full_screen
  else
    wait_for 60 "the picture whole, full screen again" picture_in_window monitor
  fi
}

# The other monitor, "WxH+X+Y", and the name sway gives it.
other_monitor() {
  local i
  for i in "${!monitors[@]}"; do
    [[ ${monitors[i]} == "$window_at" ]] && continue
    other_at=${monitors[i]}
    other_name=HEADLESS-$((i + 1))
    return 0
  done
  return 1
}

if [[ -n $several && -n $on_sway ]]; then
  other_monitor || fail "no other monitor than $window_at"
  echo "# the window moved to the other monitor, $other_name at $other_at"
  from_ms=$(now_ms)
  as_sway swaymsg "[class=\"org.starshoal.starshoal\"] move container to output $other_name" >/dev/null
  wait_for 60 "the picture whole on $other_name" picture_in_window "$other_at"
  echo "#   the picture whole there $(($(now_ms) - from_ms)) ms after the move"
  for mode in 2880x1620 1280x720; do
    echo "# $other_name's mode changed to $mode"
    from_ms=$(now_ms)
    as_sway swaymsg -- output "$other_name" mode --custom "$mode@60Hz" >/dev/null
    monitors[${other_name#HEADLESS-} - 1]=$mode+${other_at#*+}
    wait_for 60 "the picture whole on $other_name at $mode" picture_in_window "$mode+${other_at#*+}"
    echo "#   the picture whole there, ${area_w}x${area_h}, $(($(now_ms) - from_ms)) ms after the change"
  done
elif [[ -n $several ]]; then
  other_monitor || fail "no other monitor than $window_at"
  echo "# the window, out of full screen and moved to the other monitor, full screen there"
  switch_screen F11
  other_x=${other_at#*+}
  xdotool windowmove "$(game_window)" $((${other_x%+*} + 200)) 100
  xdotool windowactivate "$(game_window)" 2>/dev/null
  switch_screen F11
  wait_for 60 "the picture whole on the other monitor, $other_at" picture_in_window "$other_at"
fi

if [[ -n $window_mode ]]; then
  echo "# F11: a window the picture fits"
  # Keys go where the focus is; a window moved to another output may have left it behind.
  focus_back
  switch_screen F11
  echo "#   the window at $window_at, the picture ${area_w}x${area_h}+${area_x}+${area_y}"
  if [[ -z $on_sway ]]; then
    [[ ${window_at%%+*} == 1280x960 ]] || fail "the window is $window_at, not 1280x960"
    xdotool windowsize "$(game_window)" 1000 700
  else
    # sway tiles a window: floating, it takes the size asked for.
    as_sway swaymsg '[class="org.starshoal.starshoal"] floating enable, resize set 1000 700' >/dev/null
  fi
  # sway counts its border and title bar in the size asked for: the window inside is a little
  # smaller than 1000x700 there.
  resized() {
    picture_in_window smaller || return 1
    local w=${window_at%%x*} h=${window_at#*x}
    h=${h%%+*}
    ((w <= 1000 && h <= 700 && w >= 950 && h >= 650)) || return 1
    [[ -n $on_sway ]] || [[ ${window_at%%+*} == 1000x700 ]]
  }
  wait_for 60 "the picture whole in the window resized to 1000x700" resized
  echo "#   resized: the picture ${area_w}x${area_h}+${area_x}+${area_y}"
  echo "# Alt+Enter: full screen again"
  switch_screen alt Return
  state=$(xprop -id "$(game_window)" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_FULLSCREEN* ]] || fail "back in full screen, the window's state is $state"
  echo "#   full screen at $window_at, the picture ${area_w}x${area_h}"
fi

if [[ -z $on_sway ]]; then
  echo "# another client grabs keyboard and pointer while the game is in front"
  grabs=$("$GRAB_PROBE") || fail "another client's grab failed: $grabs"
  echo "#   $grabs"
fi

# (With two monitors the other window may open on the game's and cover it; one monitor shows
# the same.)
if [[ $wm != none && -z $several ]]; then
  echo "# another window takes the focus for 5 s: the world stands still"
  focus_away
  if wait_until 10 status_readable; then
    was_distance=$distance
    was_bar=$bar
    holds_for 5 "the world while the game has no focus" status_still "$was_distance" "$was_bar"
    echo "#   distance $was_distance and shield bar $was_bar px held for 5 s"
  else
    # Covered by the other window: the status is compared across the 5 s instead.
    focus_back
    fail "the game's status could not be read while another window had the focus ($seen)"
  fi
  focus_back
fi

echo "# the arrow key steers the ship"
# A window moved to another output may have left the focus behind.
[[ -n $several && -n $on_sway ]] && focus_back
[[ -n ${E2E_KEEP_SHOTS:-} ]] && cp "$(screen_shot back)" "$E2E_KEEP_SHOTS/back.ppm"
hold Right 1.5
wait_until 60 ship_right_of 310 ||
  fail "the ship did not move right under the Right key (last seen: $seen; $(desktop_state)$(
    [[ -n $on_sway ]] && echo "; sway: $(sway_game_node)"))"
hold Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e desktop $BED: all checks passed"
