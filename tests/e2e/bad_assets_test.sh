#!/usr/bin/env bash
# bad_assets_test: every asset file broken in turn, in a copy of the game's data folder. A
# broken file must end the game with status 1 and one line on stderr naming it; a picture of
# another depth or an odd size must give a game that runs and quits cleanly on Escape. Run
# against the sanitizer build, this is also what catches a loader writing outside a bitmap.
# (A missing file is startup_messages_test's.)
# Usage: bad_assets_test.sh GAME PROBE [ASSET...]   (every asset by default; the test suite
# runs one asset per test, so they can run side by side)
set -uo pipefail
GAME=$1
PROBE=$2
data_dir=$(dirname "$GAME")
source "$(dirname "$0")/lib.sh"

all_assets=(starship.bmp asteroid.bmp bg.bmp level1.mid laser.wav hit.wav explode.wav)
data_files=("${all_assets[@]}" default.cfg patches)
assets=("${@:3}")
[[ ${#assets[@]} -gt 0 ]] || assets=("${all_assets[@]}")

# Writes 4-byte little-endian VALUE into FILE at OFFSET.
put_le32() {
  local file=$1 offset=$2 value=$3
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((value & 255)) $((value >> 8 & 255)) \
    $((value >> 16 & 255)) $((value >> 24 & 255)))" |
    dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# Each maker writes a broken version of the asset ORIGINAL to TARGET.
make_empty() { : >"$2"; }
make_cut_20() { head -c 20 "$1" >"$2"; }
make_cut_half() { head -c $(($(stat -c %s "$1") / 2)) "$1" >"$2"; }
make_cut_last() { head -c $(($(stat -c %s "$1") - 1)) "$1" >"$2"; }
make_cut_pixel() { head -c $(($(stat -c %s "$1") - 3)) "$1" >"$2"; }
make_noise() { head -c 3000 /dev/urandom >"$2"; }
make_wav_as_other() { cp "$data_dir/laser.wav" "$2"; }
make_bmp_as_other() { cp "$data_dir/starship.bmp" "$2"; }
make_paletted() { convert "$1" -colors 64 -type Palette -compress None "BMP3:$2"; }
make_paletted_rle() { convert "$1" -colors 64 -type Palette "BMP3:$2"; }
make_depth32() { convert "$1" -alpha set -define bmp3:alpha=true "BMP3:$2"; }
# A newer header (Windows 98 on) that the library does not read.
make_header_v5() { convert "$1" -alpha set "BMP:$2"; }
make_one_pixel() { convert "$1" -crop 1x1+0+0 +repage "BMP3:$2"; }
# The header says 0 columns; the pixel rows are still there.
make_zero_wide() { cp "$1" "$2" && put_le32 "$2" 18 0; }
# Ten asteroid frames where the game cycles through 28.
make_short_strip() { convert "$1" -crop 300x28+0+0 +repage "BMP3:$2"; }
make_huge() { convert "$1" -scale 800x600! "BMP3:$2"; }
# A song header that announces no tracks.
make_no_tracks() { printf 'MThd\0\0\0\6\0\1\0\0\0\300' >"$2"; }
# A song over at its first tick, which the looping player would restart forever.
make_no_length() { printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\377\057\0' >"$2"; }
# A note number of 128, which the player uses as an index into a table of 128.
make_note_128() {
  printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\10\0\220\200\100\140\377\057\0' >"$2"
}
# The sound, then a second data chunk asking for 2 GiB.
make_second_data() { cp "$1" "$2" && printf 'data\377\377\377\177' >>"$2"; }
# The sound's own header, its data chunk emptied.
make_no_samples() { head -c 44 "$1" >"$2" && put_le32 "$2" 4 36 && put_le32 "$2" 40 0; }

# Outcomes: "refused" = status 1 and one stderr line naming the file; "runs" = the first
# frame shows, the game keeps going and Escape ends it with status 0 and a quiet stderr;
# "either" = one of the two.
broken_cases="empty:refused cut_20:refused cut_half:refused noise:refused"
cases_for() {
  # The ship's rows end in two bytes of padding, which the library reads but never shows: a
  # ship without the last row's padding is whole, one without a pixel byte is not.
  case $1 in
    starship.bmp) echo "cut_last:runs cut_pixel:refused" ;;
    *) echo "cut_last:refused" ;;
  esac
  case $1 in
    *.bmp) echo "$broken_cases wav_as_other:refused paletted:runs depth32:runs one_pixel:runs
                 zero_wide:either paletted_rle:either header_v5:refused" ;;
    *.wav) echo "$broken_cases bmp_as_other:refused no_samples:refused second_data:refused" ;;
    *.mid) echo "$broken_cases wav_as_other:refused no_tracks:refused no_length:refused
                 note_128:refused" ;;
  esac
  case $1 in
    asteroid.bmp) echo "short_strip:runs" ;;
    starship.bmp) echo "huge:runs" ;;
    bg.bmp) echo "huge:runs" ;;
  esac
}

expect_refused() {
  wait_game_exit 30
  [[ $game_status == 1 ]] || return 1
  (($(wc -l <"$work/game.err") == 1)) && grep -q -F "$asset" "$work/game.err"
}

# Each step says what it saw before giving up, since the caller only hears that it failed.
expect_runs() {
  wait_until 30 screen_is_up || { echo "the screen never came up ($seen)" >&2; return 1; }
  holding 1 game_running || { echo "the game ended by itself after its screen came up" >&2; return 1; }
  hold_key Escape 0.2
  wait_game_exit 30
  [[ $game_status == 0 && ! -s "$work/game.err" ]]
}

game_gone_or_up() { game_gone || screen_is_up; }

# Either outcome, told apart by whether the game ends by itself before its screen is up.
expect_either() {
  wait_until 30 game_gone_or_up || { echo "neither gone nor up ($seen)" >&2; return 1; }
  if game_running; then expect_runs; else expect_refused; fi
}

start_xvfb
quiet_sound
folder="$work/data"
tried=0
failures=()
for asset in "${assets[@]}"; do
  for entry in $(cases_for "$asset"); do
    name=${entry%%:*}
    outcome=${entry#*:}
    rm -rf "$folder"
    mkdir "$folder"
    for file in "${data_files[@]}"; do cp -r "$data_dir/$file" "$folder/"; done
    "make_$name" "$data_dir/$asset" "$folder/$asset" || fail "cannot make $asset ($name)"
    echo "# $asset $name: expect $outcome"
    game_status=""
    start_game "$folder"
    if ! "expect_$outcome"; then
      echo "FAILED: $asset $name: expected $outcome; status ${game_status:-none}; stderr:" >&2
      cat "$work/game.err" >&2
      od -A d -t x1 "$folder/$asset" | head -4 >&2
      failures+=("$asset $name")
      [[ -n "$game_pid" ]] && kill -9 "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
      game_pid=""
    fi
    tried=$((tried + 1))
  done
done
((${#failures[@]} == 0)) || fail "${#failures[@]} of $tried cases went wrong: ${failures[*]}"
echo "e2e bad assets: all $tried cases passed"
