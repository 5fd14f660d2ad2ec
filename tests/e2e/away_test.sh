#!/usr/bin/env bash
# away_test: time the player was away is not played, a real hold-up is. The game stopped
# for 30 s (SIGSTOP, as Ctrl+Z or a debugger does) shows the same distance and shields when
# it goes on; the game's loop held up 2.25 s by a stopped X server catches every tick of it
# up, so the distance keeps to its 1.5 s beat from the start. (2.25 s: a loop that dropped
# the hold-up's ticks would move the beat by 0.75 s, as far from it as can be.)
set -uo pipefail
GAME=$1
PROBE=$2
X_SHOT=$3
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

beat_ms=1500  # one unit of distance every 100 ticks of 15 ms

start_xvfb
quiet_sound
own_session=yes
start_game "$data_dir"
wait_for 30 "the game's screen coming up" screen_is_up
echo "# bed: Xvfb 640x480x16, no window manager; game $game_pid"

status_now() {
  last=$(shot "$1")
  read_status "$last"
}

echo "# stopped for 30 s"
kill -STOP "$game_pid"
wait_for 30 "the status of the stopped game" status_now stopped
stopped_frame=$last
before_distance=$distance
before_bar=$bar
sleep 30  # the stop itself: input, not a wait
game_running || fail "the game went away while it was stopped: $(game_end_status)"
kill -CONT "$game_pid"
new_frame() {
  status_now resumed || return 1
  ! cmp -s "$last" "$stopped_frame"
}
wait_for 30 "a new frame after the stop" new_frame
echo "#   before: distance $before_distance, shield bar $before_bar px;" \
  "after: distance $distance, shield bar $bar px"
# The first frame after may have reached the next step of distance, which is due every 1.5 s.
((distance - before_distance >= 0 && distance - before_distance <= 1)) ||
  fail "the distance went from $before_distance to $distance over the stop"
((bar == before_bar)) || fail "the shield bar went from $before_bar to $bar px over the stop"

echo "# the loop held up 2.25 s by a stopped X server"
# The distance's changes are watched on the X server itself (x_shot --watch: a look every few
# ms, each change kept as a screen with the time it was seen and how wide the window was in
# which it happened). An edge, a change to a new distance, is placed in the middle of that
# window and kept only when the window is at most `tight_ms` wide, so that it is off by half
# of that at most; a looser one (a look held up by a busy machine, or by the stop itself) is
# passed over for the next.
tight_ms=300
watch_dir=$work/watch
mkdir -p "$watch_dir"
# The box holds "Distance: " and three digits, all inside the line's opaque text cells
# (stars and rocks pass beyond them): a change there is a change of the distance.
"$X_SHOT" --watch "$watch_dir" 20 20 104 8 2>"$work/watch.err" &
watch_pid=$!
stop_watch() { kill "$watch_pid" 2>/dev/null; }
trap 'stop_watch; cleanup' EXIT
changes_read=0
distance_at=-1
# next_edge AT_LEAST: the next tight edge at which the distance reaches AT_LEAST or more.
next_edge() {
  local deadline=$(($(now_ms) + 30000 * patience)) number at width
  while :; do
    while read -r number at width; do
      changes_read=$number
      read_status "$watch_dir/change-$number.ppm" || continue
      ((distance > distance_at)) || continue
      distance_at=$distance
      edge_ms=$((at - width / 2))
      edge_width=$width
      ((distance_at >= $1 && edge_width <= tight_ms)) && return 0
      seen="an edge to distance $distance_at, $width ms wide"
    done < <(awk -v after="$changes_read" '$1 > after' "$watch_dir/changes" 2>/dev/null)
    game_running || fail "the game ended while its distance was watched"
    (($(now_ms) < deadline)) ||
      fail "no tight edge of the distance to $1 or more within $((30 * patience)) s (last: ${seen:-no change seen}; $(cat "$work/watch.err"))"
    sleep 0.1
  done
}
next_edge 0
first_edge=$edge_ms
first_distance=$distance_at
echo "#   an edge of the distance to $first_distance, $edge_width ms wide"
kill -STOP "$xvfb_pid"
sleep 2.25  # the hold-up itself: input, not a wait
kill -CONT "$xvfb_pid"
wait_for 30 "the status after the hold-up" status_now after_stall
fps_after=$("$PROBE" text "$last" 20 30 10)
echo "#   first frame after it reads \"$fps_after\" (the loop drew nothing while held up)"
# The loop makes about 67 frames a second; held up, it makes none.
[[ $fps_after =~ FPS:\ ([0-9]+) ]] && ((BASH_REMATCH[1] < 50)) ||
  fail "the frame rate read \"$fps_after\" after the hold-up: the loop was not held up"
# Two beats later than the first edge at least, so the catch-up is behind it. Ticks lost or
# added move every edge after the hold-up by the same amount; a picture that a busy machine
# shows late moves one edge only: the measure is taken again at the next edges (up to three
# more) before the beat is judged lost.
offs=()
for look in 1 2 3 4; do
  next_edge $((first_distance + 2 + look))
  steps=$((distance_at - first_distance))
  elapsed=$((edge_ms - first_edge))
  off=$((elapsed - steps * beat_ms))
  offs+=("$off")
  echo "#   $steps steps of distance in $elapsed ms (an edge $edge_width ms wide):" \
    "$off ms off the 1.5 s beat"
  ((off > -beat_ms / 4 && off < beat_ms / 4)) && break
done
((off > -beat_ms / 4 && off < beat_ms / 4)) ||
  fail "the distance left its beat over the hold-up, at every edge after it (${offs[*]} ms): ticks were lost or added"

hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
echo "e2e away: all checks passed"
