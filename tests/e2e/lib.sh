# lib: shared helpers for the end-to-end tests: a private X server, the game, screenshots.
# Sourced by the test scripts; expects GAME (the executable) and PROBE (shot_probe) set.

work=$(mktemp -d)
xvfb_pid=""
game_pid=""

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

# Runs a command every 0.2 s until it succeeds or the deadline (seconds) passes.
wait_until() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    (($(date +%s) < deadline)) || return 1
    sleep 0.2
  done
}

# A private X server, at the game's own mode unless a screen (WxHxDEPTH) is given;
# -displayfd picks a free display number. -noreset: a game starting just as the previous one
# closed would otherwise meet a resetting server and fail to open the display.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 5 -screen 0 "${1:-640x480x16}" -nolisten tcp -noreset 5>"$work/display" \
    2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Sound goes nowhere: an ALSA configuration in a private home.
quiet_sound() {
  export HOME="$work/home"
  mkdir -p "$HOME"
  echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
}

# Starts the game in the given folder, stderr kept for failure messages.
start_game() {
  (cd "$1" && exec "$GAME") 2>"$work/game.err" &
  game_pid=$!
}

# Saves the whole screen as a binary PPM and echoes its path.
shot() {
  local file="$work/shot-$1.ppm"
  xwd -root -silent | convert xwd:- "$file" || fail "cannot take a screenshot"
  echo "$file"
}

# Holds a key for the given seconds: a zero-length tap is missed by the game's key state.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Waits for the game to exit within the deadline; its status lands in game_status.
wait_game_exit() {
  wait_until "$1" bash -c "! kill -0 $game_pid 2>/dev/null" || fail "the game did not exit in $1 s"
  game_status=0
  wait "$game_pid" || game_status=$?
  game_pid=""
}
