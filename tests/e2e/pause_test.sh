#!/usr/bin/env bash
# pause_test: the player's pause and the desktop's, on the real game. What the game plays goes
# to an ALSA file device; where the song stands is read from the library by a preloaded
# watcher (song_watch.cpp). One scenario per run:
#   keys         P pauses: the screen says how to go on, the distance and the song hold still
#                and nothing is heard for 3 s while fire is held; P again, both go on and the
#                song is heard. The
#                Pause key the same, twice. Escape quits from a pause with status 0.
#   pad:MODEL    a pad alone (MODEL xbox or playstation, faked as the kernel shows them):
#                Select in play does nothing; Start pauses (the screen names the pad's
#                buttons) and the world and the song hold; Start again plays on; Start then
#                Select quits with status 0
#   focus        under openbox, another window activated: the world and the song stand still
#                and nothing is heard; the game's window activated again: both go on
# Usage: pause_test.sh SCENARIO GAME SHOT_PROBE AUDIO_PROBE SONG_WATCH X_SHOT [FAKE_JOYSTICK]
set -uo pipefail
scenario=$1
GAME=$2
PROBE=$3
AUDIO=$4
SONG_WATCH=$5
X_SHOT=$6
FAKE=${7:-}
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

# Screens read by the visual's masks: with another window in front, xwd reads the game's
# pixels through that window's colormap.
shot() {
  local file="$work/shot-$1.ppm"
  "$X_SHOT" "$file" || fail "cannot take a screenshot"
  echo "$file"
}

capture="$work/capture.raw"
hold_s=3
# Notes let go of as the pause begins fade out within this: a held tone of the game's
# instruments lasts about a quarter of a second after its note ends.
fade_s=0.5
# Quieter than this is nothing heard: the song measures -12 to -18 dBFS.
silence_db=-60

export SONG_WATCH_FILE=$work/song
preloads=$SONG_WATCH
# The verdicts read the status line and the middle of the frame, which no rock must cover.
quiet_sky

song_position() {
  song=$(cat "$SONG_WATCH_FILE" 2>/dev/null)
  [[ $song =~ ^-?[0-9]+$ ]]
}
# The song moves: a position past its start that differs from the one given.
song_moved_from() {
  song_position || { seen="no song position yet"; return 1; }
  seen="song at beat $song (was $1)"
  ((song > 0 && song != $1))
}

# What the middle of the frame says, from one screen shot: the word in `paused_word`, the
# keys' line in `keys_line`, the pad's line in `pad_line` (empty where nothing is written).
read_middle() {
  paused_word=$("$PROBE" text "$1" 296 236 6)
  keys_line=$("$PROBE" text "$1" 212 252 27)
  pad_line=$("$PROBE" text "$1" 188 264 33)
}
keys_help="Keys: P plays on, Esc quits"
pad_help="Pad: Start plays on, Select quits"

# paused_shown KIND: a screen shows the pause as KIND (player, player+pad or focus); its
# distance lands in `distance`.
paused_shown() {
  local pic
  pic=$(shot paused)
  read_status "$pic" || return 1
  read_middle "$pic"
  seen="\"$paused_word\" / \"$keys_line\" / \"$pad_line\""
  [[ $paused_word == Paused ]] || return 1
  case $1 in
    player) [[ $keys_line == "$keys_help" && $pad_line != "$pad_help" ]] ;;
    player+pad) [[ $keys_line == "$keys_help" && $pad_line == "$pad_help" ]] ;;
    focus) [[ $keys_line != "$keys_help" && $pad_line != "$pad_help" ]] ;;
  esac
}
not_paused() {
  local pic
  pic=$(shot playing)
  read_middle "$pic"
  seen="\"$paused_word\" in the middle"
  [[ $paused_word != Paused ]]
}

# The world and the song where they stood.
held_still() {
  local pic
  pic=$(shot still)
  read_status "$pic" || return 1
  song_position || return 1
  seen="distance $distance (was $1), song at beat $song (was $2)"
  [[ $distance == "$1" && $song == "$2" ]]
}
# Both going on: the distance past the one given, the song away from its beat.
both_moving() {
  local pic
  pic=$(shot moving)
  read_status "$pic" || return 1
  song_moved_from "$2" || return 1
  seen="distance $distance (was $1), $seen"
  ((distance > $1))
}

# check_pause KIND: the game is seen paused as KIND; then the distance and the song hold for
# hold_s, and nothing is heard: from a moment after the pause was seen to the end of the hold,
# the game mixes nothing (it lets the sound device run dry) or only silence. Leaves the held
# distance and beat in held_distance and held_song, and the capture's end in paused_to.
check_pause() {
  wait_for 30 "the game paused ($1)" paused_shown "$1"
  held_distance=$distance
  song_position || fail "no song position"
  held_song=$song
  # Anything mixed from here on was mixed in the pause.
  local from loudest
  from=$(awk -v s="$(captured_seconds)" -v f=$fade_s 'BEGIN { printf "%.3f", s + f }')
  holds_for "$hold_s" "the world and the song in the pause" held_still "$held_distance" "$held_song"
  paused_to=$(captured_seconds)
  loudest=$("$AUDIO" levels "$capture" 0.25 |
    awk -v from="$from" -v to="$paused_to" '$1 >= from && $1 + 0.25 <= to { if (max == "" || $2 > max) max = $2 } END { print max }')
  echo "#   paused at distance $held_distance, song beat $held_song; mixed in the pause:" \
    "$(awk -v f="$from" -v t="$paused_to" 'BEGIN { printf "%.2f s", (t > f ? t - f : 0) }')," \
    "loudest quarter second ${loudest:-none} dBFS"
  [[ -z $loudest ]] || awk -v l="$loudest" -v s=$silence_db 'BEGIN { exit !(l <= s) }' ||
    fail "the pause was heard: $loudest dBFS mixed while paused"
}

# The song heard again: a second mixed after the pause's end, at the song's level.
heard_again() {
  local level
  level=$("$AUDIO" levels "$capture" 1 |
    awk -v from="$paused_to" '$1 >= from { print $2; exit }')
  seen="${level:-nothing} dBFS mixed after the pause"
  [[ -n $level ]] && awk -v l="$level" -v s=$music_db 'BEGIN { exit !(l >= s) }'
}
music_db=-35

# check_plays_on: out of the pause, the world and the song go on, and the song is heard.
check_plays_on() {
  wait_for 30 "\"Paused\" gone" not_paused
  wait_for 30 "the distance and the song going on after the pause" \
    both_moving "$held_distance" "$held_song"
  echo "#   going on: distance $distance, $seen"
  wait_for 30 "the song heard after the pause" heard_again
  echo "#   $seen"
}

start_xvfb
capture_sound_to "$work/home" "$capture"

case $scenario in
  keys)
    start_game "$data_dir"
    wait_for 30 "the game's screen coming up" screen_is_up
    wait_for 30 "the song playing" song_moved_from 0

    echo "# P pauses while fire is held: no laser heard, nothing moves"
    xdotool keydown space
    hold_key p 0.1
    check_pause player
    echo "# P again plays on"
    hold_key p 0.1
    check_plays_on
    xdotool keyup space

    echo "# the Pause key pauses, and pressed again plays on"
    hold_key Pause 0.1
    check_pause player
    hold_key Pause 0.1
    check_plays_on
    echo "# and again: each press counts, as the library's latch does not"
    hold_key Pause 0.1
    wait_for 30 "the game paused by Pause a second time" paused_shown player
    hold_key Pause 0.1
    wait_for 30 "\"Paused\" gone after Pause" not_paused

    echo "# Escape quits from a pause with status 0"
    hold_key p 0.1
    wait_for 30 "the game paused by P" paused_shown player
    hold_key Escape 0.2
    wait_game_exit 30
    [[ $game_status == 0 ]] || fail "Escape in a pause ended the game with status $game_status"
    ;;

  pad:xbox | pad:playstation)
    model=${scenario#pad:}
    if [[ $model == xbox ]]; then
      start_button=7 select_button=6
    else
      start_button=9 select_button=8
    fi
    script="$work/pads.script"
    : >"$script"
    export FAKE_JOYSTICK_SCRIPT=$script
    preloads+=" $FAKE"
    pad plug 0 "$model"
    start_game "$data_dir"
    wait_for 30 "the game's screen coming up" screen_is_up
    wait_for 30 "the song playing" song_moved_from 0
    echo "# a $model pad: Start is button $start_button, Select $select_button"

    echo "# Select in play does nothing"
    press "$select_button"
    holds_for 2 "the game playing on after Select" not_paused
    game_running || fail "Select in play ended the game: $(game_end_status)"

    echo "# Start pauses, and the screen names the pad's buttons"
    press "$start_button"
    check_pause player+pad
    echo "# Start again plays on"
    press "$start_button"
    check_plays_on
    game_running || fail "Start ended the game: $(game_end_status)"

    echo "# Start, then Select, quits with status 0"
    press "$start_button"
    wait_for 30 "the game paused by Start" paused_shown player+pad
    press "$select_button"
    wait_game_exit 30
    [[ $game_status == 0 ]] || fail "Select in a pause ended the game with status $game_status"
    ;;

  focus)
    openbox --startup "touch $work/wm.up" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wait_until 30 test -e "$work/wm.up" || fail "openbox did not start: $(tail -5 "$work/wm.log")"
    start_game "$data_dir"
    wait_for 30 "the game's screen coming up" screen_is_up
    wait_for 30 "the song playing" song_moved_from 0
    focus_is() {
      local now
      now=$(xdotool getwindowfocus getwindowname 2>/dev/null)
      seen="focus on \"$now\""
      [[ $now == "$1" ]]
    }
    echo "# another window activated: the game holds still and quiet"
    xmessage -name away -title away -geometry -0-0 "away from the game" &
    other_pid=$!
    wait_until 30 xdotool search --name '^away$' >/dev/null 2>&1 ||
      fail "the message window never showed"
    xdotool windowactivate "$(xdotool search --name '^away$' | head -n1)" 2>/dev/null
    wait_for 30 "the focus moving to the other window" focus_is away
    check_pause focus

    echo "# the game's window activated again: both go on"
    xdotool windowactivate "$(xdotool search --name '^starshoal$' | head -n1)" 2>/dev/null
    wait_for 30 "the focus coming back to the game" focus_is starshoal
    check_plays_on
    kill "$other_pid" "$wm_pid" 2>/dev/null
    hold_key Escape 0.2
    wait_game_exit 30
    [[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
    ;;

  *)
    fail "no scenario named $scenario"
    ;;
esac
echo "e2e pause $scenario: all checks passed"
