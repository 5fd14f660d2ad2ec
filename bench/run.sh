#!/usr/bin/env bash
# run: builds the benchmarks in their own folder and prints every performance figure of the
# game in one run on this machine: frame composition beside the replay of its own library
# calls, the tick, and, on a private X server, start-up, the frame rate beside the replay of
# one of its frames on the same screen, the bare copy to the screen, and peak memory; then,
# at three screen sizes and two depths, the share of a core the game and the X server take
# beside a bare client's, paused and in play, and the time from a key to the picture.
# Usage: bench/run.sh [SECONDS]   (seconds of frame-rate sampling, 5 by default)
# PLAY_SECONDS (20) is the span of play measured at each screen, LATENCY_PRESSES (30) how
# many key presses are timed there.
# BENCH_BUILD picks the build folder (default build-bench/ beside this folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${1:-5}

"$root/tools/install-deps.sh" play
missing=()
for package in libbenchmark-dev libxtst-dev xvfb xdotool x11-apps; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "the benchmarks need: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Release, as play.sh builds the game for players.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DSTARSHOAL_BENCHMARKS=ON >/dev/null
cmake --build "$build" >/dev/null

# The end-to-end tests' private X server, sound sent nowhere, and clean-up of both.
source "$root/tests/e2e/lib.sh"

cd "$build"
echo "== Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p'), $(date -u '+%Y-%m-%d %H:%M UTC')"
./compose_bench

# A private X server at the game's own mode; sound installed as on a player's machine,
# played into ALSA's null device.
start_xvfb
quiet_sound

# The game, then (in the same process, on the same screen) the replay of one of its frames;
# then the bare copy, the part of every frame that is the X server's.
run_screen_bench() {
  ./screen_bench "$1" "$seconds" >"$work/$1.out" 2>"$work/$1.err" || fail "screen_bench $1: $(cat "$work/$1.err")"
  cat "$work/$1.out"
}
run_screen_bench game
run_screen_bench bare

# The game itself, as a player starts it: its peak resident size after a few seconds of play.
# (Four seconds of play is the measurement's span, not a wait for a condition.)
./starshoal 2>"$work/game.err" &
game_pid=$!
sleep 4
if ! peak=$(awk '/^VmHWM/ { print $2 " KiB" }' "/proc/$game_pid/status" 2>/dev/null) || [[ -z "$peak" ]]; then
  fail "starshoal did not keep running"
fi
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
printf '%-46s %s\n' "memory: peak resident, starshoal after 4 s" "$peak"

# The game on screens of three sizes, the picture scaled to them, at 16 bits a pixel (the
# game's own depth) and at 24, as players' desktops are, where every pixel sent is converted:
# its frame beside the floor of its library calls; the share of a core the game and the X
# server take in PLAY_SECONDS of play with the fire button held, beside the floor client (a
# bare client sending a ready picture of the same size once a tick: what the picture costs
# at the least on this X server), and again with the game paused; and the time from a key
# press to the picture that shows it. The spans of play are the measurement, not waits.
play_seconds=${PLAY_SECONDS:-20}
presses=${LATENCY_PRESSES:-30}
# Nanoseconds of processor time all of a process's threads have had: fine enough for the
# small share of a paused game, where clock ticks of 10 ms are not.
cpu_ns() {
  local task sum=0 ns
  for task in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$task" && sum=$((sum + ns))
  done
  echo "$sum"
}
share() { awk -v d="$1" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / 1e9 / s }'; }
line() { printf '%-46s %s\n' "$1" "$2"; }
screen_md5() { xwd -root -silent | md5sum; }

# measure PID SECONDS: the shares of a core of PID and of the X server over the span, into
# `mine` and `server`.
measure() {
  local pid0 x0 pid1 x1
  pid0=$(cpu_ns "$1")
  x0=$(cpu_ns "$xvfb_pid")
  sleep "$2"
  pid1=$(cpu_ns "$1")
  x1=$(cpu_ns "$xvfb_pid")
  mine=$(share $((pid1 - pid0)) "$2")
  server=$(share $((x1 - x0)) "$2")
}

start_bench_game() {
  (LD_PRELOAD=${1:-} exec ./starshoal) 2>"$work/game.err" &
  game_pid=$!
  sleep 2
  kill -0 "$game_pid" 2>/dev/null || fail "starshoal did not keep running: $(cat "$work/game.err")"
}
stop_bench_game() {
  kill -TERM "$game_pid"
  wait "$game_pid" || true
  game_pid=""
}

for screen in 640x480x16 1920x1080x16 3840x2160x16 640x480x24 1920x1080x24 3840x2160x24; do
  size=${screen%x*}
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  start_xvfb "$screen"
  fit_picture "${size%x*}" "${size#*x}"
  echo "== The game on a ${size} screen, ${screen##*x}-bit (the picture ${area_w}x${area_h})"
  ./screen_bench game "$seconds" >"$work/game-$size.out" 2>"$work/game-$size.err" ||
    fail "screen_bench game on $size: $(cat "$work/game-$size.err")"
  grep '^x: ' "$work/game-$size.out"

  start_bench_game
  xdotool keydown space
  measure "$game_pid" "$play_seconds"
  xdotool keyup space
  game_share=$mine game_server=$server
  line "cpu: the game, fire held ${play_seconds} s" "$game_share % of a core"
  line "cpu: the X server beside it" "$game_server %"
  # Paused with P: once the screen has stood still for a second, the same span measured.
  xdotool key p
  still=0
  for _ in $(seq 20); do
    before=$(screen_md5)
    sleep 1
    if [[ $(screen_md5) == "$before" ]]; then
      still=1
      break
    fi
  done
  ((still)) || fail "the game on $size did not stand still after P"
  measure "$game_pid" "$seconds"
  line "cpu: the game paused" "$mine % of a core"
  line "cpu: the X server, the game paused" "$server %"
  stop_bench_game

  ./floor_client "$area_w" "$area_h" $((play_seconds + 2)) >"$work/floor.out" 2>&1 &
  floor_pid=$!
  sleep 1
  measure "$floor_pid" "$play_seconds"
  wait "$floor_pid" || fail "floor_client: $(cat "$work/floor.out")"
  line "cpu: the floor client, a picture a tick" "$mine % of a core"
  line "cpu: the X server beside it" "$server %"
  line "cpu: (game + X server) / (floor + X server)" \
    "$(awk -v g="$game_share" -v gx="$game_server" -v f="$mine" -v fx="$server" \
      'BEGIN { printf "%.2f", (g + gx) / (f + fx) }')"

  # The key's time to the picture, on a sky without rocks (a lost ship fires no more): the
  # first digit of "laser count", which the first laser of a press changes.
  start_bench_game "$PWD/libbench_quiet_sky.so"
  latency=$(./key_latency "$presses" $((area_x + 124 * area_w / 640)) \
    $((area_y + 440 * area_h / 480)) $((8 * area_w / 640)) $((8 * area_h / 480))) ||
    fail "key_latency on $size"
  line "latency: Space to the laser count on screen" "$latency"
  stop_bench_game
done
