#!/usr/bin/env bash
# audio_probe_test: the measure the real-time test judges the mix by, on a mix made to order:
# a bed of steady tones and the collision sound as the game plays it (half volume, centred),
# started once, twice a tick apart, and twice at the same instant. Each must come out as one
# impact with the right number of starts and its level, and the level around it must be the
# bed's, not the impact's own second start.
set -euo pipefail
AUDIO=$1
SOUND=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate=48000

sox -q "$SOUND" -r $rate "$work/sound.wav"
sox -q "$work/sound.wav" -c 2 "$work/played.wav" vol 0.5
sox -q -n -r $rate -c 2 -b 16 "$work/bed.wav" synth 8 sine 220-880 sine 330-660 gain -24
inputs=(-v 1 "$work/bed.wav")
for start in 1 3 3.015 5 5; do inputs+=(-v 1 "|sox $work/played.wav -p pad $start"); done
sox -q -m "${inputs[@]}" "$work/mix.wav"

single=$(sox "$work/played.wav" -n stat 2>&1 |
  awk '/Maximum amplitude/ { printf "%.1f", 20 * log($3) / log(10) }')
bed=$("$AUDIO" levels "$work/bed.wav" 8 | awk 'NR == 1 { print $2 }')
"$AUDIO" effects "$work/mix.wav" "$work/sound.wav" 0 8 0.4 | tee "$work/found"

# start seconds | starts | lowest and highest peak over a single start (dB)
expected=(
  "1.000|1|-1|1"
  "3.000|2|1|6"
  "5.000|1|5|7"
)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
[[ $(grep -c -v '^summary' "$work/found") == "${#expected[@]}" ]] ||
  fail "found $(grep -c -v '^summary' "$work/found") impacts, not ${#expected[@]}"
for case in "${expected[@]}"; do
  IFS='|' read -r start starts low high <<<"$case"
  read -r _ got_starts _ peak music _ < <(awk -v s="$start" '$1 == s' "$work/found") ||
    { fail "no impact at $start s"; continue; }
  [[ $got_starts == "$starts" ]] || fail "at $start s: $got_starts starts, not $starts"
  awk -v p="$peak" -v s="$single" -v l="$low" -v h="$high" \
    'BEGIN { exit !(p >= s + l && p <= s + h) }' ||
    fail "at $start s: peak $peak dBFS, not $low..$high dB over a single start's $single dBFS"
  # The bed is steady: what is left around an impact once it is taken out is the bed.
  awk -v m="$music" -v b="$bed" 'BEGIN { exit !(m <= b + 3 && m >= b - 3) }' ||
    fail "at $start s: the music around it measures $music dBFS, the bed is $bed dBFS"
done
((failures == 0)) || exit 1
echo "audio probe: every impact found whole"
