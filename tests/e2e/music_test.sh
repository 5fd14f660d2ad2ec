#!/usr/bin/env bash
# music_test: the song is heard whatever MIDI hardware or stray configuration the machine
# has: with a raw MIDI port on card 0 (faked by a preloaded library that swallows what is
# sent to it) and with a user's Allegro configuration file naming another MIDI driver or
# another patch set. Where such a file makes a driver fail, the game says what the library
# said and plays on, silent. What the game plays is captured through an ALSA file device.
set -uo pipefail
GAME=$1
PROBE=$2
AUDIO=$3
SHIM=$4
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

capture="$work/capture.raw"
port_log="$work/port.log"
# As in sound_test: the song measures -12 to -18 dBFS, silence -120.
music_floor=-35
assets=(starship.bmp asteroid.bmp bg.bmp level1.mid laser.wav hit.wav explode.wav)
unset ALLEGRO # the library would read its configuration from there first

# A fresh private home whose ALSA writes all the game plays to $capture (16-bit, 44100 Hz,
# stereo). Lines given as arguments become the home's stray ~/.allegrorc.
fresh_home() {
  capture_sound_to "$work/home-$((++homes))" "$capture"
  if (($# > 0)); then printf '%s\n' "$@" >"$HOME/.allegrorc"; fi
  rm -f "$capture" "$port_log"
}
homes=0

# Starts the executable in the given folder, with the fake raw MIDI port when $2 is "port".
# A preloaded library comes before the sanitizer's runtime, which must be told it is fine.
start_game_in() {
  local preload=""
  [[ $2 == port ]] && preload=$SHIM
  (cd "$1" && LD_PRELOAD=$preload FAKE_RAWMIDI_LOG=$port_log \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 exec ./starshoal) \
    2>"$work/game.err" &
  game_pid=$!
}

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "none" && a > b) }'; }
port_bytes() { stat -c %s "$port_log" 2>/dev/null || echo 0; }
window_up() { xdotool search --name '^starshoal$' >/dev/null; }

# The quietest quarter second from 1 to 3 s into the capture, in dBFS: the music, since no
# key is pressed and no rock reaches the ship that soon.
music_level() {
  "$AUDIO" levels "$capture" 0.25 |
    awk '$1 >= 1 && $1 + 0.25 <= 3 && (min == "" || $2 < min) { min = $2 }
      END { print (min == "" ? "none" : min) }'
}

# Plays the game in folder $1 (port or none: $2) for 3.5 s of capture, then quits with
# Escape. Leaves the music's level in $level and the bytes sent to the port in $sent.
play_and_measure() {
  start_game_in "$1" "$2"
  wait_until 30 has_captured 3.5 || fail "$case: only $(captured_seconds) s of sound captured"
  level=$(music_level)
  sent=$(port_bytes)
  hold_key Escape 0.2
  wait_game_exit 30
  [[ $game_status == 0 ]] || fail "$case: Escape ended the game with status $game_status"
  echo "  $case: music at $level dBFS, $sent bytes sent to the raw MIDI port"
}

start_xvfb

# The game's own folder beside a copy without its instrument patches, as a build with no
# freepats would be.
bare="$work/bare"
mkdir "$bare"
cp "$GAME" "$bare/"
for asset in "${assets[@]}"; do cp "$data_dir/$asset" "$bare/"; done

echo "# the fake port is real to the library: without the game's patches it takes the port"
case="no patches of its own, raw MIDI port on card 0"
fresh_home
play_and_measure "$bare" port
((sent > 0)) || fail "$case: the library never wrote to the fake port; the test cannot see the fault"

echo "# music from the game's own patches, whatever the machine or a stray file says"
cases=(
  "raw MIDI port on card 0|port|"
  "raw MIDI port, ~/.allegrorc picks the raw MIDI driver|port|[sound]|midi_card = AMID"
  "~/.allegrorc names another patch set|none|[sound]|patches = OTHER/default.cfg"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r case port lines <<<"$entry"
  IFS='|' read -r -a config <<<"${entry#*|*|}"
  fresh_home "${config[@]}"
  # Another patch set that holds none of the song's instruments: were it used, the song
  # would play silent.
  mkdir -p "$HOME/other"
  echo "# no instruments here" >"$HOME/other/default.cfg"
  [[ -f $HOME/.allegrorc ]] && sed -i "s|OTHER|$HOME/other|" "$HOME/.allegrorc"
  play_and_measure "$data_dir" "$port"
  above "$level" $music_floor || fail "$case: the music is at $level dBFS"
  ((sent == 0)) || fail "$case: $sent bytes of the song went to the raw MIDI port"
  [[ ! -s $work/game.err ]] || fail "$case: the game printed $(cat "$work/game.err")"
done

echo "# no patches and no port: the game says why there is no music, in the library's words"
case="no patches, no port"
fresh_home
play_and_measure "$bare" none
grep -q -x "starshoal: no music: DIGMID patch set not found" "$work/game.err" ||
  fail "$case: the game said \"$(cat "$work/game.err")\""

echo "# a stray file that makes the digital driver fail: the library's reason, then silence"
case="~/.allegrorc names a card this machine lacks"
fresh_home "[sound]" "digi_card = ALSA" "alsa_device = hw:7,0"
start_game_in "$data_dir" none
wait_until 60 window_up || fail "$case: the game's screen never came up"
wait_until 30 test -s "$work/game.err" || fail "$case: the game said nothing"
said=$(cat "$work/game.err")
[[ $said == "starshoal: sound cannot start: Can not open card/pcm device; playing silent" ]] ||
  fail "$case: the game said \"$said\""
kill -0 "$game_pid" 2>/dev/null || fail "$case: the game did not play on"
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "$case: Escape ended the game with status $game_status"
[[ ! -s $capture ]] || fail "$case: sound was played after all"
echo "e2e music: all checks passed"
