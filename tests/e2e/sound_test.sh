#!/usr/bin/env bash
# sound_test: what the game plays, captured through an ALSA file device: music from the
# start, the laser's sound once Space is pressed and not before, and music still playing
# past the end of the song and after "Game Over".
set -uo pipefail
GAME=$1
PROBE=$2
AUDIO=$3
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

capture="$work/capture.raw"
song_seconds=102.4
# Music measures -20 to -30 dBFS a quarter second; silence is -120, mixer noise below -60.
music_floor=-35

capture_sound() { capture_sound_to "$work/home" "$capture"; }

# The quietest quarter second between two capture times, in dBFS.
quietest() {
  "$AUDIO" levels "$capture" 0.25 |
    awk -v from="$1" -v to="$2" '$1 >= from && $1 + 0.25 <= to && (min == "" || $2 < min) { min = $2 }
      END { print (min == "" ? "none" : min) }'
}

# The loudest quarter second between two capture times, in dBFS.
loudest() {
  "$AUDIO" levels "$capture" 0.25 |
    awk -v from="$1" -v to="$2" '$1 >= from && $1 + 0.25 <= to && (max == "" || $2 > max) { max = $2 }
      END { print (max == "" ? "none" : max) }'
}

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "none" && a > b) }'; }

played_for() { awk -v now="$(date +%s.%N)" -v t0="$started_at" -v s="$1" 'BEGIN { exit !(now - t0 >= s) }'; }

# The capture's length; the stall check says how far it got.
captured_at_least() {
  seen="$(captured_seconds) s captured"
  has_captured "$1"
}

start_xvfb
capture_sound
# No rock falls until the laser has been heard: a ship lost early on a busy machine fires no
# laser. Then the rocks come, and strike the ship until "Game Over".
touch "$work/quiet"
quiet_sky "$work/quiet"
started_at=$(date +%s.%N)
start_game "$data_dir"

echo "# music from the start"
# The music starts as start-up ends, just before the first frame; the mixer may have written
# seconds of silence by then on a busy machine. So the music must be there within a second
# of where the capture stood when the screen came up.
wait_for 30 "the game's screen coming up" screen_is_up
up_at=$(captured_seconds)
heard_from=$(awk -v u="$up_at" 'BEGIN { print (u + 2 > 3 ? u + 2 : 3) }')
wait_for 30 "$heard_from s of sound captured" captured_at_least "$heard_from"
onset=$("$AUDIO" levels "$capture" 0.25 | awk -v f=$music_floor '$2 > f { print $1; exit }')
[[ -n "$onset" ]] && above "$(awk -v u="$up_at" 'BEGIN { print u + 1 }')" "$onset" ||
  fail "no music by a second after the screen came up at $up_at s (starts at ${onset:-never})"
level=$(quietest "$onset" "$heard_from")
above "$level" $music_floor || fail "the music drops to $level dBFS in its first seconds"
# The player resets every channel to full volume where the song starts and loops; a kit that
# struck before its own volume held would open the song some 10 dB over the bars after it.
opening_to=$(awk -v o="$onset" 'BEGIN { print o + 3 }')
wait_for 30 "$opening_to s of sound captured" captured_at_least "$opening_to"
first_beat=$(loudest "$onset" "$(awk -v o="$onset" 'BEGIN { print o + 0.5 }')")
after_it=$(loudest "$(awk -v o="$onset" 'BEGIN { print o + 0.5 }')" "$opening_to")
above "$(awk -v a="$after_it" 'BEGIN { print a + 4 }')" "$first_beat" ||
  fail "the song's first beat ($first_beat dBFS) blares over the bars after it ($after_it dBFS)"
echo "#   first beat $first_beat dBFS, the loudest of the next bars $after_it dBFS"

echo "# the laser's sound follows Space, and is not heard before it"
# Measured: music alone matches the laser at 0.15 at best, shots over it at 0.46 to 0.94.
# Several shots (one every 90 ms), then released so that the last plays out whole (a shot
# cut short by the next matches poorly, and a starved mixer cuts every one short), then as
# much sound again as the press, and a look. Pressed again until heard: one landing on a
# loud drum hit scores lower, and on a busy machine a press may reach the game late.
fire_and_listen() {
  local now score at
  hold_key space 0.6
  now=$(awk -v c="$(captured_seconds)" 'BEGIN { print c + 2.5 }')
  wait_for 60 "the capture reaching $now s" captured_at_least "$now"
  read -r score at < <("$AUDIO" match "$capture" "$data_dir/laser.wav" "$pressed_at" "$now")
  seen="best match $score at $at s, $now s captured"
  above "$score" 0.4
}
pressed_at=$(captured_seconds)
wait_for 120 "a laser sound after Space was first pressed at $pressed_at s" fire_and_listen
read -r score at < <("$AUDIO" match "$capture" "$data_dir/laser.wav" "$pressed_at" "$(captured_seconds)")
echo "#   heard at $at s of the capture (best laser match $score), Space pressed at $pressed_at s"
read -r score at < <("$AUDIO" match "$capture" "$data_dir/laser.wav" 0 "$pressed_at")
above 0.3 "$score" || fail "a laser sound ($score at $at s) before Space was pressed at $pressed_at s"
echo "#   best laser match before Space: $score"

echo "# the song loops on past its end, \"Game Over\" included"
# Left where it starts, the ship is struck until its shields are gone.
rm "$work/quiet"
wait_for 180 "the ship destroyed and \"Game Over\" shown" game_over_shown
# The song's loop is the library's own player at work, which no sanitizer sees into: the
# sanitized builds stop here (SOUND_TEST_SONG_END=skip) instead of playing on past it.
if [[ ${SOUND_TEST_SONG_END:-} == skip ]]; then
  echo "#   the song's end left out"
  song_seconds=0
fi
# The song's end comes by the clock; a song that stopped there leaves the capture silent.
wait_for 180 "the game running for the length of the song" \
  played_for "$(awk -v s=$song_seconds 'BEGIN { print s + 1.5 }')"
mark=$(captured_seconds)
until_s=$(awk -v m="$mark" 'BEGIN { print m + 2 }')
wait_for 30 "the capture reaching $until_s s" captured_at_least "$until_s"
level=$(quietest "$mark" "$until_s")
above "$level" $music_floor || fail "after the song's end the music fell to $level dBFS"

hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e sound: all checks passed"
