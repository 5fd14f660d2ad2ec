#!/usr/bin/env bash
# run: builds the benchmarks in their own folder and prints every performance figure of the
# game in one run on this machine: frame composition beside the replay of its own library
# calls, the tick, and, on a private X server, start-up, the frame rate beside the replay of
# one of its frames on the same screen, the bare copy to the screen, and peak memory.
# Usage: bench/run.sh [SECONDS]   (seconds of frame-rate sampling, 5 by default)
# BENCH_BUILD picks the build folder (default build-bench/ beside this folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${1:-5}

"$root/tools/install-deps.sh" play
missing=()
for package in libbenchmark-dev xvfb xdotool x11-apps; do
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

# The game on larger screens, the picture scaled to them: its frame beside the floor of its
# library calls, then the share of a core the game and the X server take as a player plays
# (the span of play is the measurement, not a wait), and again with the game paused. At 16
# bits a pixel, the game's own depth, and at 24, as players' desktops are, where every pixel
# sent is converted.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Nanoseconds of processor time all of a process's threads have had: fine enough for the
# small share of a paused game, where clock ticks of 10 ms are not.
cpu_ns() {
  local task sum=0 ns
  for task in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$task" && sum=$((sum + ns))
  done
  echo "$sum"
}
share_of_core() { awk -v d="$1" -v s="$2" 'BEGIN { printf "%.2f %%", 100 * d / 1e9 / s }'; }
screen_md5() { xwd -root -silent | md5sum; }
for screen in 640x480x16 1920x1080x16 3840x2160x16 640x480x24 1920x1080x24 3840x2160x24; do
  size=${screen%x*}
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  start_xvfb "$screen"
  echo "== The game on a ${size} screen, ${screen##*x}-bit"
  ./screen_bench game "$seconds" >"$work/game-$size.out" 2>"$work/game-$size.err" ||
    fail "screen_bench game on $size: $(cat "$work/game-$size.err")"
  grep '^x: ' "$work/game-$size.out"
  ./starshoal 2>"$work/game.err" &
  game_pid=$!
  sleep 2
  game0=$(cpu_ticks "$game_pid")
  xvfb0=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  game1=$(cpu_ticks "$game_pid")
  xvfb1=$(cpu_ticks "$xvfb_pid")
  hz=$(getconf CLK_TCK)
  printf '%-46s %s\n' "cpu: the game, share of a core" \
    "$(awk -v d=$((game1 - game0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f %%", 100 * d / hz / s }')"
  printf '%-46s %s\n' "cpu: the X server, share of a core" \
    "$(awk -v d=$((xvfb1 - xvfb0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f %%", 100 * d / hz / s }')"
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
  game0=$(cpu_ns "$game_pid")
  xvfb0=$(cpu_ns "$xvfb_pid")
  sleep "$seconds"
  game1=$(cpu_ns "$game_pid")
  xvfb1=$(cpu_ns "$xvfb_pid")
  printf '%-46s %s\n' "cpu: the game paused, share of a core" "$(share_of_core $((game1 - game0)) "$seconds")"
  printf '%-46s %s\n' "cpu: the X server, the game paused" "$(share_of_core $((xvfb1 - xvfb0)) "$seconds")"
  kill -TERM "$game_pid"
  wait "$game_pid" || true
  game_pid=""
done
