#!/usr/bin/env bash
# measure-mix: plays the real game for a whole loop of its song and more on a private X
# server, captures what it mixes through an ALSA file device, and prints the mix's figures:
# clipped samples and levels, each effect's lift over the music around it, and the seam
# where the song loops.
# Usage: tools/measure-mix.sh BUILD_DIR [SONG_SECONDS]   (BUILD_DIR built with tests on)
# Space is held two seconds in every five (but not around the loop point), so lasers fire and
# rocks are hit; in between the ship, left at its start, is struck, so the collision sound
# plays too until the game is over.
set -uo pipefail
build=$(realpath "$1")
song_seconds=${2:-102.4}
GAME="$build/starshoal"
PROBE="$build/tests/e2e/shot_probe"
meter="$build/tools/mix_meter"
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/../tests/e2e/lib.sh"
cmake --build "$build" --target mix_meter >/dev/null || fail "mix_meter does not build"

capture="$work/capture.raw"
capture_sound_to "$work/home" "$capture"

now() { date +%s.%N; }
captured() { awk -v b="$(stat -c %s "$capture" 2>/dev/null || echo 0)" 'BEGIN { printf "%.3f", b / 176400 }'; }

start_xvfb
start_game "$data_dir"
wait_until 10 test -s "$capture" || fail "the game captured no sound"
# The song starts a few milliseconds after the sound driver: close enough to find the seam.
song_start=$(now)
log="$work/clock.log"
end=$(awk -v s="$song_start" -v l="$song_seconds" 'BEGIN { printf "%.3f", s + l + 4 }')
cycle=0
while awk -v n="$(now)" -v e="$end" 'BEGIN { exit !(n < e) }'; do
  # The file device lets the mixer run ahead of the clock, so the clock is mapped onto the
  # capture as it goes.
  echo "$(now) $(captured)" >>"$log"
  # No shots in the seconds around the loop point, so the seam is measured on the music.
  near_seam=$(awk -v n="$(now)" -v s="$song_start" -v l="$song_seconds" \
    'BEGIN { d = n - s - l; print (d > -4 && d < 3) ? 1 : 0 }')
  if ((cycle % 25 == 0 && !near_seam)); then xdotool keydown space; fi
  if ((cycle % 25 == 10 || near_seam)); then xdotool keyup space; fi
  cycle=$((cycle + 1))
  sleep 0.2
done
xdotool keyup space
hold_key Escape 0.2
wait_game_exit 10

seam=$(awk -v t="$(awk -v s="$song_start" -v l="$song_seconds" 'BEGIN { printf "%.3f", s + l }')" \
  '$1 >= t { print $2; exit }' "$log")
echo "== the whole capture"
"$meter" stats "$capture"
for effect in hit explode laser; do
  echo "== $effect.wav"
  "$meter" effect "$capture" "$data_dir/$effect.wav" 0.5 | tail -n 12
done
echo "== the loop point (about $seam s into the capture)"
"$meter" seam "$capture" "$(awk -v s="$seam" 'BEGIN { print s - 1.5 }')" \
  "$(awk -v s="$seam" 'BEGIN { print s + 1.5 }')"
[[ -n "${KEEP_CAPTURE:-}" ]] && cp "$capture" "$KEEP_CAPTURE"
exit 0
