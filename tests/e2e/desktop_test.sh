#!/usr/bin/env bash
# desktop_test: the game on one kind of desktop, as a player meets it. BED is
#   x11:WxH:none      a bare Xvfb screen of that size, no window manager
#   x11:WxH:openbox   the same with openbox, a window manager that follows EWMH
#   sway:WxH          a headless Wayland compositor (sway) running X programs through Xwayland
# On each: the picture is the largest 4:3 area of the screen, centred on black, and reads back
# as the game's own 640x480 frame (its status text and the ship in place); the window that
# shows carries the game's name and class and the full-screen state. On X11 another client's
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
[[ $kind == sway ]] && wm=sway
screen_w=${size%x*}
screen_h=${size#*x}

fit_picture "$screen_w" "$screen_h"

# ---- the display --------------------------------------------------------------------------

sway_user=starshoal-e2e
sway_pid=""
sway_dir=""
other_pid=""
wm_pid=""
stop_desktop() {
  if [[ -n $other_pid ]]; then kill "$other_pid" 2>/dev/null || true; fi
  if [[ -n $wm_pid ]]; then kill "$wm_pid" 2>/dev/null || true; fi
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
  cat >"$sway_dir/config" <<EOF
output HEADLESS-1 mode --custom ${screen_w}x${screen_h}@60Hz position 0 0
xwayland enable
exec sh -c 'xhost +si:localuser:root >/dev/null && echo \$DISPLAY > $sway_dir/display'
EOF
  chown "$sway_user" "$sway_dir/config"
  runuser -u "$sway_user" -- env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_dir" \
    SWAYSOCK="$sway_dir/sway.sock" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$sway_dir/config" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  wait_until 30 test -s "$sway_dir/display" || fail "sway did not start: $(tail -5 "$work/sway.log")"
  export DISPLAY
  DISPLAY=$(cat "$sway_dir/display")
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "Xwayland ($DISPLAY) did not answer"
  # wtype loads a keymap per call: a first call naming every key the test sends, in the order
  # the later calls use (hold, below), so that they all meet the same map.
  as_sway wtype -p Escape -p Right -p Left >/dev/null 2>&1 || true
}

start_display() {
  if [[ $kind == sway ]]; then
    start_sway
  else
    start_xvfb "${size}x16"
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
  if [[ $kind == sway ]]; then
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

picture_up() {
  local pic
  game_running || { seen="the game had ended"; return 1; }
  pic=$(picture_shot up) || { seen="no screen shot"; return 1; }
  read_status "$pic"
}

ship_x_on() {
  local x y share
  read -r x y share < <("$PROBE" find "$1" "$data_dir/starship.bmp" 0 400 639 400)
  seen="ship best at ($x, $y), $share of it"
  awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }' || return 1
  ship_x=$x
}

ship_at_start() {
  local pic
  pic=$(picture_shot ship) || { seen="no screen shot"; return 1; }
  ship_x_on "$pic" && ((ship_x == 300))
}

ship_right_of() {
  local pic
  pic=$(picture_shot steer) || return 1
  [[ -n ${E2E_KEEP_SHOTS:-} ]] && cp "$pic" "$E2E_KEEP_SHOTS/steer.ppm"
  ship_x_on "$pic" && ((ship_x > $1))
}

status_still() {
  local pic
  pic=$(picture_shot still) || return 1
  read_status "$pic" || return 1
  seen="distance $distance, shield bar $bar pixels (was $1 and $2)"
  [[ $distance == "$1" && $bar == "$2" ]]
}

# ---- keys and focus -----------------------------------------------------------------------

# A key held for the given seconds as a keyboard would: through the compositor on sway, by
# XTEST on X11. This is input, not a wait: what the key does must still be waited for.
# wtype sends each call's keys with a keymap of its own, numbered in the order the call names
# them, and the X side may still read a call's keys by the last call's map: every call names
# the test's three keys in one order (a key not pressed is only released) after a pause.
hold() {
  if [[ $kind == x11 ]]; then
    hold_key "$1" "$2"
    return
  fi
  local key words=()
  for key in Escape Right Left; do
    if [[ $key == "$1" ]]; then words+=(-P "$key" -s "$(awk -v s="$2" 'BEGIN { print int(s * 1000) }')" -p "$key"); else words+=(-p "$key"); fi
  done
  as_sway wtype -s 400 "${words[@]}"
}

game_window() { xdotool search --name '^starshoal$' 2>/dev/null | head -n1; }

# The window that has the focus now, in words.
focus_on() {
  if [[ $kind == sway ]]; then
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
  if [[ $kind == sway ]]; then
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
  if [[ $kind == sway ]]; then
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
echo "# bed: $kind ${screen_w}x${screen_h}, window manager: $wm, X display $DISPLAY"
[[ $kind == sway ]] && echo "# $(as_sway sway --version 2>/dev/null), Xwayland root depth $(xdpyinfo | awk '/depth of root window/ { print $5; exit }')"

# What the desktop shows of the game, for a failure's message.
desktop_state() {
  local window
  window=$(game_window)
  echo "window ${window:-none};" \
    "$( [[ -n $window ]] && xwininfo -id "$window" | awk '/Map State|Width|Height/ { printf "%s ", $0 }')" \
    "focus on \"$(focus_on)\""
}

start_game "$data_dir"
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
if [[ $kind == sway ]]; then
  node=$(sway_game_node)
  echo "# found: sway tree node: ${node:-none}"
  [[ $node == "starshoal org.starshoal.starshoal 1 ${screen_w}x${screen_h}" ]] ||
    fail "the compositor's tree does not hold the game's full-screen window (node: ${node:-none})"
fi

wanted_class='WM_CLASS(STRING) = "starshoal", "org.starshoal.starshoal"'
[[ $class == "$wanted_class" ]] || fail "the window's class is $class"
[[ $state == *_NET_WM_STATE_FULLSCREEN* ]] || fail "the window is not in the full-screen state: $state"
[[ $geometry == "${screen_w}x${screen_h}+0+0 IsViewable override-redirect:no" ]] ||
  fail "the window that shows is $geometry, not a managed ${screen_w}x${screen_h} window over the screen"

echo "# the picture: the game's frame in the middle, black either side"
picture=$(picture_shot frame) || fail "no screen shot"
last_screen=$work/screen-frame.ppm
read_status "$picture" || fail "the picture does not read back as the game's frame: $seen"
shields=$("$PROBE" text "$picture" 580 20 7)
[[ $shields == "Shields" ]] || fail "the picture's right edge is off: \"Shields\" reads \"$shields\""
wait_for 60 "the ship at its start place (300, 400) in the picture" ship_at_start
if ((area_x > 0)); then
  left=$("$PROBE" count "$last_screen" 0 0 $((area_x - 1)) $((screen_h - 1)) 0 0 0)
  right=$("$PROBE" count "$last_screen" $((area_x + area_w)) 0 $((screen_w - 1)) $((screen_h - 1)) 0 0 0)
  black=$((left + right))
  ((black == (screen_w - area_w) * screen_h)) || fail "the screen beside the picture is not all black ($black pixels)"
fi
# The picture's edges are where the frame's are: its right edge cuts "Shields:" in its colon.
edge_white=$("$PROBE" count "$last_screen" $((area_x + area_w - 1)) $area_y $((area_x + area_w - 1)) \
  $((area_y + area_h - 1)) 255 255 255)
echo "# found: white pixels on the picture's last column: $edge_white"

if [[ $kind == x11 ]]; then
  echo "# another client grabs keyboard and pointer while the game is in front"
  grabs=$("$GRAB_PROBE") || fail "another client's grab failed: $grabs"
  echo "#   $grabs"
fi

if [[ $wm != none ]]; then
  echo "# another window takes the focus for 5 s: the world stands still"
  focus_away
  pic=$(picture_shot away) || fail "no screen shot"
  if read_status "$pic"; then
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
[[ -n ${E2E_KEEP_SHOTS:-} ]] && cp "$(screen_shot back)" "$E2E_KEEP_SHOTS/back.ppm"
hold Right 1.5
wait_until 60 ship_right_of 310 ||
  fail "the ship did not move right under the Right key (last seen: $seen; $(desktop_state)$(
    [[ $kind == sway ]] && echo "; sway: $(sway_game_node)"))"
hold Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e desktop $BED: all checks passed"
