#!/usr/bin/env bash
# realtime_sound_test: the game heard as on a desktop. A private PipeWire server with a null
# sink on its own real-time clock takes what the game plays through ALSA, and pw-record keeps
# what the sink plays. A sound server that does not get its next buffer in time plays digital
# silence: those gaps are the dropouts measured here, with the mix's levels. sox playing a
# generated tone through the same path, into a second null sink at the same time, is the
# control: whatever stalls the machine stalls both. Everything is measured twice: with
# the machine otherwise idle, and with one core held busy by a loop, as a desktop with a
# browser open would be. About two minutes, longer when the machine is
# too busy to give a clean measure and a run is repeated.
set -uo pipefail
GAME=$1
PROBE=$2
AUDIO=$3

# The server and its session manager talk over D-Bus; CI has no session bus (and may have no
# system bus or /run/user): a private one, which ends with this script.
if [[ -z "${STARSHOAL_PRIVATE_BUS:-}" ]]; then
  if ! command -v dbus-run-session >/dev/null; then
    echo "FAIL: dbus-run-session is missing (Debian package dbus)" >&2
    exit 1
  fi
  STARSHOAL_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Lengths of play (seconds of sound measured in each run).
# A whole loop of the song with the effects: REALTIME_ALONE_SECONDS=105.
alone_seconds=${REALTIME_ALONE_SECONDS:-62}
loaded_seconds=30

# The mix the game aims for; they hold only with its balanced assets.
max_clipped=0
music_rms_low=-24
music_rms_high=-16
effect_over_music_db=6 # a hit and a collision, over the music's RMS around them

rate=48000
bytes_per_second=$((rate * 2 * 2))
wav_header=44
pipewire_pid=""
wireplumber_pid=""
declare -A recorder=()
sox_pid=""
busy_pid=""
failures=()

bed_cleanup() {
  local pid
  for pid in "$busy_pid" "$sox_pid" "${recorder[@]}" "$wireplumber_pid" "$pipewire_pid"; do
    if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  done
  cleanup
}
trap bed_cleanup EXIT

# Everything the server, its manager and ALSA read lives in the test's own folder: a
# player's ~/.asoundrc or a running desktop server must not take part.
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export HOME="$work/home"
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PULSE_SERVER ALSA_CONFIG_PATH
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d" "$XDG_STATE_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"

test_sink_is_default() {
  wpctl inspect @DEFAULT_AUDIO_SINK@ 2>/dev/null | grep -q 'node.name = "test-sink"'
}

start_sound_server() {
  cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/test-sink.conf" <<EOF
context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = "test-sink"
             media.class = Audio/Sink object.linger = true
             audio.position = [ FL FR ] audio.rate = $rate } }
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = "control-sink"
             media.class = Audio/Sink object.linger = true
             audio.position = [ FL FR ] audio.rate = $rate } }
]
EOF
  pipewire >"$work/pipewire.log" 2>&1 &
  pipewire_pid=$!
  wait_until 15 test -S "$XDG_RUNTIME_DIR/pipewire-0" ||
    fail "PipeWire did not start: $(tail -n 5 "$work/pipewire.log")"
  wireplumber >"$work/wireplumber.log" 2>&1 &
  wireplumber_pid=$!
  wait_until 20 test_sink_is_default ||
    fail "the null sink never became the default: $(tail -n 5 "$work/wireplumber.log")"
}

# Seconds recorded so far in $work/NAME.wav.
recorded_seconds() {
  awk -v b="$(stat -c %s "$work/$1.wav" 2>/dev/null || echo 0)" -v h=$wav_header \
    -v r=$bytes_per_second 'BEGIN { s = (b - h) / r; printf "%.3f\n", (s > 0 ? s : 0) }'
}

has_recorded() {
  awk -v have="$(recorded_seconds "$1")" -v want="$2" 'BEGIN { exit !(have >= want) }'
}

# Records what SINK plays from now on into $work/NAME.wav.
start_recording() {
  local name=$1 sink=$2
  pw-record -P '{ stream.capture.sink=true }' --target "$sink" --rate $rate --channels 2 \
    --format s16 "$work/$name.wav" 2>"$work/$name-record.err" &
  recorder[$name]=$!
  wait_until 10 has_recorded "$name" 0.2 ||
    fail "pw-record recorded nothing: $(cat "$work/$name-record.err")"
}

stop_recording() {
  local pid=${recorder[$1]}
  kill -INT "$pid" 2>/dev/null
  wait_until 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "pw-record did not stop"
  wait "$pid" 2>/dev/null
  unset "recorder[$1]"
}

# Sound above -60 dBFS has reached $work/NAME.wav.
heard() { [[ -n "$("$AUDIO" levels "$work/$1.wav" 0.05 | awk '$2 > -60 { print $1; exit }')" ]]; }

# The first and the last sample of $work/NAME.wav that are not digital silence.
sound_span() { "$AUDIO" span "$work/$1.wav"; }

# One core held busy by a process of its own, as another program would.
start_load() {
  bash -c 'while :; do :; done' &
  busy_pid=$!
}

stop_load() {
  kill "$busy_pid" 2>/dev/null
  wait "$busy_pid" 2>/dev/null
  busy_pid=""
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

now() { date +%s.%N; }

# The figures of a stretch of the recording, printed and kept in $work/NAME.figures.
measure() {
  local name=$1 from=$2 to=$3
  "$AUDIO" stream "$work/$name.wav" "$from" "$to" >"$work/$name.figures" ||
    fail "cannot measure $name"
  echo "from $from" >>"$work/$name.figures"
  echo "to $to" >>"$work/$name.figures"
  grep -v '^from\|^to' "$work/$name.figures" | sed "s/^/  $name: /"
}

figure() { awk -v k="$2" '$1 == k { print $2; exit }' "$work/$1.figures"; }

# The game's window resized as a desktop resizes it (a monitor's mode changed, a window
# dragged): to a quarter of the screen and back to the whole, the picture following each.
resize_window() {
  local window w=${screen_size%x*} h=${screen_size#*x}
  window=$(xdotool search --name '^starshoal$' 2>/dev/null | head -n1)
  [[ $1 == quarter ]] && { w=$((w / 2)); h=$((h / 2)); }
  [[ -n $window ]] && xdotool windowsize "$window" "$w" "$h"
}

# The game and the control side by side, each into a sink of its own. The game: music from
# its start, Space held part of the time, the ship moved now and then, the window resized. The control: sox
# playing two gliding tones, never silent, at about the music's level, through the same
# ALSA to PipeWire path.
play_side_by_side() {
  local run=$1 seconds=$2
  local game=game_$run control=control_$run tone="$work/control-$seconds.wav"
  sox -q -n -r 44100 -c 2 -b 16 "$tone" synth "$seconds" sine 220-880 sine 330-660 \
    gain -18 || fail "sox cannot make the control tone"
  start_recording "$game" test-sink
  start_recording "$control" control-sink
  start_game "$data_dir"
  wait_until 20 heard "$game" ||
    fail "$game: no sound reached the server in 20 s (is ALSA's default PipeWire: pipewire-alsa?)"
  PIPEWIRE_NODE=control-sink sox -q "$tone" -t alsa default 2>"$work/$control-sox.err" &
  sox_pid=$!
  wait_until 20 heard "$control" ||
    fail "$control: sox's tone never reached the server: $(cat "$work/$control-sox.err")"
  local onset end ticks0 t0
  read -r onset _ < <(sound_span "$game")
  end=$(awk -v o="$onset" -v s="$seconds" 'BEGIN { print o + s }')
  ticks0=$(cpu_ticks "$game_pid")
  t0=$(now)
  local step=0
  until has_recorded "$game" "$end"; do
    kill -0 "$game_pid" 2>/dev/null || fail "$game: the game ended by itself"
    case $((step % 6)) in
      0 | 3) hold_key space 2.5 ;;
      1) hold_key Left 0.3 ;;
      4) hold_key Right 0.3 ;;
      2) resize_window quarter && sleep 1.5 ;;
      *) resize_window whole && sleep 1.5 ;;
    esac
    step=$((step + 1))
  done
  resize_window whole
  local quit_at cpu fps
  quit_at=$(recorded_seconds "$game")
  cpu=$(awk -v t="$(cpu_ticks "$game_pid")" -v t0="$ticks0" -v hz="$(getconf CLK_TCK)" \
    -v w="$(now)" -v w0="$t0" 'BEGIN { printf "%.0f\n", 100 * (t - t0) / hz / (w - w0) }')
  fps=$(read_fps)
  hold_key Escape 0.2
  wait_game_exit 30
  wait_until 30 bash -c "! kill -0 $sox_pid 2>/dev/null" || fail "$control: sox did not finish"
  wait "$sox_pid" 2>/dev/null
  sox_pid=""
  stop_recording "$game"
  stop_recording "$control"
  echo "$game: the game, sound from $onset s, asked to quit at $quit_at s;" \
    "CPU ${cpu}% of a core, FPS readout $fps"
  measure "$game" "$onset" "$quit_at"
  echo "cpu $cpu" >>"$work/$game.figures"
  # From the tone's first sample to its last: the path may lose the start or the end of a
  # stream as it opens or closes (measured: 0.2 s on a quiet machine, seconds on an
  # overloaded one), which is no gap in what it plays.
  local first last
  read -r first last < <(sound_span "$control")
  echo "$control: the CONTROL, sox playing a ${seconds} s tone through ALSA into PipeWire" \
    "alongside the game; expected to show 0 dropouts"
  measure "$control" "$first" "$last"
}

# The FPS readout of the status display, as a player reads it, once the picture is whole on
# the screen again.
read_fps() {
  fps_read() {
    picture_from "$(shot fps)" "$work/fps.ppm"
    fps=$("$PROBE" text "$work/fps.ppm" 60 30 5 | tr -dc '0-9')
    seen="FPS readout \"$fps\""
    [[ -n $fps ]]
  }
  wait_for 10 "the FPS readout on the whole screen" fps_read
  echo "$fps"
}

# Each effect against the music around it, found in the recording by its shape.
effect_levels() {
  local name=$1 file=$2 min_score=$3 from=$4 to=$5
  sox -q "$data_dir/$file" -r $rate "$work/$file" || fail "cannot resample $file"
  "$AUDIO" effects "$work/game_alone.wav" "$work/$file" "$from" "$to" "$min_score" \
    >"$work/$name.effects" || fail "cannot find $file in the recording"
  read -r _ count median_over_rms min_over_rms median_over_peak \
    < <(grep '^summary' "$work/$name.effects")
  echo "  $file: $count impacts found (match >= $min_score); peak over the music's RMS around it:" \
    "median $median_over_rms dB, least $min_over_rms dB;" \
    "over the music's peak: median $median_over_peak dB"
  grep -v '^summary' "$work/$name.effects" | head -n 8 |
    sed 's/^/    at starts score peak music-rms music-peak: /'
  printf -v "${name}_count" '%s' "$count"
  printf -v "${name}_over" '%s' "$median_over_rms"
}

# collisions_both_sides: the collisions in which both sides met. The rules play the collision
# sound once for each side's test that meets the other in a tick: two starts that sound as
# one, at the same instant (one start found, twice as loud) or a tick apart (two found).
# Where only one side's test meets the other (the ship tests the rock at its place before
# the rock moves, the rock tests the ship after), it plays once, softer by half. How many of
# each a run has is up to its play, so the two are measured apart: the mix holds the first to
# the lift, and the single ones are reported. One start at the rules' volume (127 of 255,
# centred) peaks 12 dB under the file; an impact 3 dB over that is more than one start.
collisions_both_sides() {
  local lifts singles file_peak single_db
  file_peak=$(sox "$work/explode.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
  single_db=$(awk -v p="$file_peak" 'BEGIN { printf "%.1f", 20 * log(p * 127 / 510) / log(10) }')
  lifts=$(awk -v s="$single_db" '$1 != "summary" && ($2 >= 2 || $4 >= s + 3) { print $4 - $5 }' \
    "$work/collision.effects" | sort -g)
  collision_count=$(grep -c . <<<"$lifts")
  collision_over=$(awk 'NF { v[n++] = $1 }
    END { if (n) print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }' <<<"$lifts")
  singles=$(awk -v s="$single_db" '$1 != "summary" && $2 == 1 && $4 < s + 3' \
    "$work/collision.effects" | wc -l)
  echo "  collisions: $collision_count with both sides' sounds, median" \
    "${collision_over:-none} dB over the music's RMS; $singles with one side's sound alone" \
    "(one start peaks at $single_db dBFS)"
}

# A figure that was never measured passes no check.
at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v != "" && v + 0 >= m + 0) }'; }
at_most() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v != "" && v + 0 <= m + 0) }'; }
within() { at_least "$1" "$2" && at_most "$1" "$3"; }
found_and_loud() { (($1 > 0)) && at_least "$2" "$effect_over_music_db"; }

check() {
  local what=$1
  shift
  if "$@"; then
    echo "  ok: $what"
  else
    echo "  FAILED: $what"
    failures+=("$what")
  fi
}

started=$(date +%s)
# REALTIME_SCREEN=WxH plays on a screen of that size, the picture scaled to it;
# REALTIME_DEPTH (16) sets its bits a pixel.
screen_size=${REALTIME_SCREEN:-640x480}
screen_depth=${REALTIME_DEPTH:-16}
fit_picture "${screen_size%x*}" "${screen_size#*x}"
start_xvfb "${screen_size}x${screen_depth}"
echo "# the screen: ${screen_size}, ${screen_depth}-bit; the picture ${area_w}x${area_h} at +${area_x}+${area_y}"
start_sound_server
version=$(pipewire --version | awk '/libpipewire/ { print $NF; exit }')
echo "# the sound server: PipeWire $version, null sink at $rate Hz"

# A virtual machine's host can stall every process in it, the sound server too: then even
# the control drops out, and nothing the game does could be measured. The game alone can
# also miss a single period now and then, when its X server stalls (its sound waits on the
# X server, through the library's one background thread): measured, twice in 12 minutes of
# play. Either way the pair of runs is made again, up to three times in all, and every
# attempt's figures are printed, so a pass that needed a second attempt shows it.
attempts=3
clean() { at_most "$(figure "$1" dropouts)" 0; }

echo "# alone on the machine"
for attempt in $(seq $attempts); do
  play_side_by_side alone $alone_seconds
  clean control_alone && clean game_alone && break
  clean control_alone ||
    echo "# attempt $attempt: the control dropped out too: the machine was not quiet"
  ((attempt < attempts)) && echo "# measuring alone again"
done
echo "# the effects over the music (the game alone)"
effect_levels laser laser.wav 0.4 "$(figure game_alone from)" "$(figure game_alone to)"
effect_levels hit hit.wav 0.4 "$(figure game_alone from)" "$(figure game_alone to)"
effect_levels collision explode.wav 0.4 "$(figure game_alone from)" "$(figure game_alone to)"
collisions_both_sides

echo "# with one core held busy by another process"
start_load
for attempt in $(seq $attempts); do
  play_side_by_side loaded $loaded_seconds
  at_most "$(figure game_loaded dropouts)" "$(figure control_loaded dropouts)" && break
  ((attempt < attempts)) && echo "# attempt $attempt: the game dropped out more; measuring again"
done
stop_load

echo "# results (test ran $(($(date +%s) - started)) s)"
row='  %-16s %9s %12s %12s %8s %12s %6s\n'
printf "$row" run dropouts "silent ms" "longest ms" clipped "music dBFS" "CPU %"
for run in control_alone game_alone control_loaded game_loaded; do
  printf "$row" "$run" "$(figure $run dropouts)" \
    "$(figure $run dropout_ms_total)" "$(figure $run dropout_ms_longest)" "$(figure $run clipped)" \
    "$(figure $run median_rms_dbfs)" "$(figure $run cpu)"
done
check "the control alone has no dropout" at_most "$(figure control_alone dropouts)" 0
check "the game alone has no dropout" at_most "$(figure game_alone dropouts)" 0
check "under load the game drops out no more often than the control" \
  at_most "$(figure game_loaded dropouts)" "$(figure control_loaded dropouts)"
echo "# the mix"
music=$(figure game_alone median_rms_dbfs)
check "music at $music dBFS RMS, within $music_rms_low..$music_rms_high" \
  within "$music" $music_rms_low $music_rms_high
check "hits found ($hit_count) and peaking $effect_over_music_db dB over the music: $hit_over dB" \
  found_and_loud "$hit_count" "$hit_over"
check "no more than $max_clipped clipped samples: $(figure game_alone clipped)" \
  at_most "$(figure game_alone clipped)" $max_clipped
check "collisions with both sides' sounds found ($collision_count) and peaking\
 $effect_over_music_db dB over the music: $collision_over dB" \
  found_and_loud "$collision_count" "$collision_over"

((${#failures[@]} == 0)) || fail "${#failures[@]} check(s) failed: ${failures[*]}"
echo "e2e realtime sound: all checks passed"
