# lib: shared helpers for the end-to-end tests: a private X server, the game, screenshots, and
# waits that poll for a condition until a deadline instead of sleeping and looking once.
# Sourced by the test scripts; expects GAME (the executable) and PROBE (shot_probe) set.

work=$(mktemp -d)
xvfb_pid=""
game_pid=""

# Deadlines are sized for a sanitized build on a machine whose both cores are busy: a
# condition a quiet machine meets in a fraction of a second may take tens of seconds there.
# E2E_PATIENCE multiplies them all, for slower machines still.
patience=${E2E_PATIENCE:-1}

# Written with if, not &&, so that a script running under set -e still reaches every step.
cleanup() {
  # A game that lost its X server can hang in the library and ignore SIGTERM.
  if [[ -n "$game_pid" ]]; then kill -9 "$game_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -f "$work/game.err" ]] && { echo "--- game stderr:" >&2; cat "$work/game.err" >&2; }
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# What the last check looked at, in words; a check sets it so that a wait that runs out can
# say what it saw last.
seen=""

# Runs a command every 0.2 s until it succeeds or SECONDS (times the patience) pass; the
# command runs in this shell, so it may set globals (seen among them). Returns 1 on timeout.
wait_until() {
  local deadline=$(($(now_ms) + $1 * patience * 1000))
  shift
  until "$@"; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.2
  done
}

# wait_for SECONDS WHAT CHECK...: waits for CHECK or fails naming WHAT and what was seen last.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  seen=""
  wait_until "$seconds" "$@" || fail "$what: not within $((seconds * patience)) s${seen:+ (last seen: $seen)}"
}

# holding SECONDS CHECK...: CHECK passes at every look, 0.2 s apart, for the whole span (a
# state that must last, not one to wait for); returns 1 at the first look that misses, with
# the looks that passed in `looks`.
holding() {
  local seconds=$1 until_ms
  shift
  until_ms=$(($(now_ms) + $(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')))
  looks=0
  while :; do
    seen=""
    "$@" || return 1
    looks=$((looks + 1))
    (($(now_ms) < until_ms)) || return 0
    sleep 0.2
  done
}

# holds_for SECONDS WHAT CHECK...: as holding, but fails the test at the first miss.
holds_for() {
  local seconds=$1 what=$2
  shift 2
  holding "$seconds" "$@" || fail "$what: stopped after $looks looks${seen:+ (seen: $seen)}"
}

# A private X server, at the game's own mode unless a screen (WxHxDEPTH) is given;
# -displayfd picks a free display number, so tests can run side by side. -noreset: a game
# starting just as the previous one closed would otherwise meet a resetting server and fail
# to open the display.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 5 -screen 0 "${1:-640x480x16}" -nolisten tcp -noreset 5>"$work/display" \
    2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_until 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Sound goes nowhere: an ALSA configuration in a private home.
quiet_sound() {
  export HOME="$work/home"
  mkdir -p "$HOME"
  echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
}

# ALSA in a private home (the given folder) writes all the game plays to the given file,
# converted to 16-bit 44100 Hz stereo whatever the game asks for. The null device behind it
# takes whatever it is given, so the library's mixer runs ahead of the clock (1.2 to 2
# times, varying with load) while the song keeps real time: a moment is placed in the
# capture by the capture's length at that moment, as anything mixed later lies beyond it.
capture_sound_to() {
  export HOME="$1"
  mkdir -p "$HOME"
  cat >"$HOME/.asoundrc" <<EOF
pcm.!default {
  type plug
  slave { pcm "capture"; format S16_LE; rate 44100; channels 2 }
}
pcm.capture {
  type file
  slave.pcm "null"
  file "$2"
  format "raw"
}
EOF
}

# The capture's rate: 16-bit 44100 Hz stereo, as capture_sound_to has ALSA write it.
capture_bytes_per_second=$((44100 * 2 * 2))

# Seconds of sound in the capture file `$capture` so far, and whether there are at least $1.
captured_seconds() {
  awk -v b="$(stat -c %s "$capture" 2>/dev/null || echo 0)" -v r=$capture_bytes_per_second \
    'BEGIN { printf "%.3f\n", b / r }'
}
has_captured() { awk -v have="$(captured_seconds)" -v want="$1" 'BEGIN { exit !(have >= want) }'; }

# Libraries preloaded into the game by start_game, separated by spaces: fakes of what the
# machine offers (pads, a MIDI port) and the quiet sky.
preloads=""

# quiet_sky [WHILE_FILE]: keeps every rock out of the sky of the games started from now on
# (tests/e2e/quiet_sky.cpp), for a bed whose verdict needs the ship whole where it was left,
# however slow the machine; given a file, only while that file exists. The test build names
# the library in QUIET_SKY.
quiet_sky() {
  [[ -f ${QUIET_SKY:-} ]] || fail "no quiet sky library (QUIET_SKY=${QUIET_SKY:-})"
  preloads+="${preloads:+ }$QUIET_SKY"
  if [[ -n ${1:-} ]]; then export QUIET_SKY_WHILE=$1; fi
}

# Starts the game in the given folder, stderr kept for failure messages. A preloaded library
# comes before the sanitizer's runtime, which must be told that is fine.
# With `own_session` set, the game starts in a session of its own (setsid, which does not fork
# here): a test that stops the game must not have the kernel continue it and hang it up, as it
# does to the stopped members of a process group that is left orphaned.
own_session=""
start_game() {
  local session=()
  [[ -n $own_session ]] && session=(setsid)
  if [[ -n $preloads ]]; then
    (cd "$1" && LD_PRELOAD=$preloads \
      ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 exec "${session[@]}" "$GAME") \
      2>"$work/game.err" &
  else
    (cd "$1" && exec "${session[@]}" "$GAME") 2>"$work/game.err" &
  fi
  game_pid=$!
}

# Why the game is gone, for a failure's message: its status, or the signal that ended it.
game_end_status() {
  local status=0
  wait "$game_pid" 2>/dev/null || status=$?
  if ((status > 128)); then echo "ended by signal $((status - 128))"; else echo "exited with status $status"; fi
}

game_running() { kill -0 "$game_pid" 2>/dev/null; }

# Saves the whole screen as a binary PPM and echoes its path.
shot() {
  local file="$work/shot-$1.ppm"
  xwd -root -silent | convert xwd:- "$file" || fail "cannot take a screenshot"
  echo "$file"
}

# The ship found whole (at least 0.8 of its pixels) at its start place, (300, 400), on a shot
# of the screen by `ship_shot` (`shot` unless a script sets another, given the name "start"),
# with the sprite from `ship_sprite` (the data folder's unless a script sets another).
ship_at_start() {
  local picture x y share
  game_running || { seen="the game had ended"; return 1; }
  picture=$("${ship_shot:-shot}" start) || { seen="no screen shot"; return 1; }
  read -r x y share < <("$PROBE" find "$picture" "${ship_sprite:-$data_dir/starship.bmp}" 0 400 639 400)
  seen="ship best matched at ($x, $y), $share of the sprite"
  [[ $x == 300 ]] && awk -v s="$share" 'BEGIN { exit !(s >= 0.8) }'
}

# Holds a key for the given seconds: a zero-length tap is missed by the game's key state.
# This is input, not a wait: what the key does must still be waited for.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# pad COMMAND...: one line of the fake pads' script (FAKE_JOYSTICK_SCRIPT, see
# fake_joystick.cpp), played within milliseconds.
pad() { echo "$*" >>"$FAKE_JOYSTICK_SCRIPT"; }

# press BUTTON: pad 0's button down, then up once the game has surely read it down (it reads
# the pads every pass, many times a second). Input, not a wait, as hold_key.
press() {
  pad button 0 "$1" 1
  sleep 0.3
  pad button 0 "$1" 0
}

# Waits for the game to exit within the deadline; its status lands in game_status, and the
# time it took, in ms, in exit_ms.
wait_game_exit() {
  local from
  from=$(now_ms)
  wait_until "$1" game_gone || fail "the game still ran $(($1 * patience)) s after it was asked to end"
  exit_ms=$(($(now_ms) - from))
  game_status=0
  wait "$game_pid" || game_status=$?
  game_pid=""
}
game_gone() { ! game_running; }

# Up means the game's first frame is on screen: its status lines are white. (Keys pressed
# while the library is still setting the mode, before that, are discarded by the library.)
screen_is_up() {
  local white
  game_running || { seen="the game had ended"; return 1; }
  xdotool search --name '^starshoal$' >/dev/null 2>&1 || { seen="no starshoal window"; return 1; }
  white=$("$PROBE" count "$(shot up)" 0 0 639 479 255 255 255)
  seen="$white white pixels"
  ((white >= 50))
}

# game_over_on FRAME: the red "Game Over" shows in the screenshot.
game_over_on() {
  local red
  red=$("$PROBE" count "$1" 290 220 361 227 255 0 0)
  seen="$red red \"Game Over\" pixels"
  ((red >= 30))
}
game_over_shown() { game_over_on "$(shot over)"; }

# Reads the distance and the shield bar's pixel count from a picture into `distance` and
# `bar`; true when the status line reads as it should.
read_status() {
  local line
  line=$("$PROBE" text "$1" 20 20 16)
  seen="status line \"$line\""
  [[ $line =~ ^Distance:\ ([0-9]+) ]] || return 1
  distance=${BASH_REMATCH[1]}
  bar=0
  local colour
  for colour in "0 0 255" "0 255 0" "255 0 0"; do
    # shellcheck disable=SC2086
    bar=$((bar + $("$PROBE" count "$1" 580 30 639 38 $colour)))
  done
}

# fit_picture W H: where the game's picture must be on a W x H screen, in area_x, area_y,
# area_w and area_h: full height on a wide screen, full width on a tall one, the other side
# in 4:3 rounded to the pixel, centred.
fit_picture() {
  if (($1 * 480 >= $2 * 640)); then
    area_h=$2
    area_w=$((($2 * 640 + 240) / 480))
  else
    area_w=$1
    area_h=$((($1 * 480 + 320) / 640))
  fi
  area_x=$((($1 - area_w) / 2))
  area_y=$((($2 - area_h) / 2))
}

# picture_from SCREEN.ppm OUT.ppm: the picture's area (fit_picture) cut out of a screen shot
# and sampled back to 640x480 at pixel centres: exactly the game's frame when the area holds
# it scaled by nearest neighbour.
picture_from() {
  convert "$1" -crop "${area_w}x${area_h}+${area_x}+${area_y}" +repage -sample '640x480!' "$2"
}
