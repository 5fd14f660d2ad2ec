#!/usr/bin/env bash
# run: builds the benchmarks in their own folder and prints every performance figure of the
# game in one run on this machine: frame composition beside the memory bound, the tick, and,
# on a private X server, start-up, the frame rate beside a bare copy loop, and peak memory.
# Usage: bench/run.sh [SECONDS]   (seconds of frame-rate sampling, 5 by default)
# BENCH_BUILD picks the build folder (default build-bench/ beside this folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${1:-5}

"$root/tools/install-deps.sh" play
missing=()
for package in libbenchmark-dev xvfb; do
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

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill -9 "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The figure after a label in the benchmarks' "label   value unit" lines.
value_of() { grep -F "$1" "$2" | head -n1 | cut -c48- | awk '{print $1}'; }

cd "$build"
echo "== Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p'), $(date -u '+%Y-%m-%d %H:%M UTC')"
./compose_bench

# A private X server at the game's own mode, as the end-to-end tests use.
Xvfb -displayfd 5 -screen 0 640x480x16 -nolisten tcp -noreset 5>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.2; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.err")" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
# Sound installed as on a player's machine, played into ALSA's null device.
export HOME="$work/home"
mkdir -p "$HOME"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"

# The bare loop runs before and after the game, and the game is set against their mean, so a
# machine that gets busier or quieter during the run moves both sides alike.
run_screen_bench() {
  ./screen_bench "$1" "$seconds" >"$work/$2.out" 2>"$work/$2.err" || { cat "$work/$2.err" >&2; exit 1; }
}
run_screen_bench bare bare1
run_screen_bench game game
run_screen_bench bare bare2
cat "$work/game.out" "$work/bare1.out" "$work/bare2.out"
game_fps=$(value_of "x: game frame rate" "$work/game.out")
bare1_fps=$(value_of "x: bare loop" "$work/bare1.out")
bare2_fps=$(value_of "x: bare loop" "$work/bare2.out")
printf '%-46s %s\n' "x: game / bare loop (mean of both)" \
  "$(awk -v g="$game_fps" -v a="$bare1_fps" -v b="$bare2_fps" 'BEGIN { printf "%.2f", 2 * g / (a + b) }')"

# The game itself, as a player starts it: its peak resident size after a few seconds of play.
./starshoal 2>"$work/starshoal.err" &
game_pid=$!
sleep 4
if ! peak=$(awk '/^VmHWM/ { print $2 " KiB" }' "/proc/$game_pid/status" 2>/dev/null) || [[ -z "$peak" ]]; then
  echo "starshoal did not keep running: $(cat "$work/starshoal.err")" >&2
  exit 1
fi
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
printf '%-46s %s\n' "memory: peak resident, starshoal after 4 s" "$peak"
