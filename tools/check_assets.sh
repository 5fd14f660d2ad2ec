#!/bin/sh
# Checks that make_assets writes the same bytes every run and that each file has the shape the game loads.
set -eu

generator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_assets: $*" >&2
  exit 1
}

# Unsigned integer of WIDTH bytes at OFFSET, in the given byte order.
field() { od -An -tu"$3" -j"$2" -N"$3" --endian="$4" "$1" | tr -d ' '; }
tag() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }
within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }

check_bmp() {  # file width min_height max_height
  [ "$(tag "$1" 0 2)" = BM ] || fail "$1 is not a BMP"
  [ "$(field "$1" 18 4 little)" -eq "$2" ] || fail "$1 is not $2 pixels wide"
  within "$(field "$1" 22 4 little)" "$3" "$4" || fail "$1 height is not within $3-$4"
  [ "$(field "$1" 28 2 little)" -eq 24 ] || fail "$1 is not 24-bit"
}

check_wav() {  # file min_ms max_ms
  [ "$(tag "$1" 0 4)$(tag "$1" 8 4)$(tag "$1" 36 4)" = RIFFWAVEdata ] || fail "$1 is not a plain WAV"
  [ "$(field "$1" 20 2 little) $(field "$1" 22 2 little) $(field "$1" 34 2 little)" = "1 1 16" ] ||
    fail "$1 is not 16-bit mono PCM"
  rate=$(field "$1" 24 4 little)
  ms=$(($(field "$1" 40 4 little) * 500 / rate))
  within "$ms" "$2" "$3" || fail "$1 lasts ${ms} ms, not $2-$3 ms"
}

"$generator" "$work/a"
"$generator" "$work/b"
for file in starship.bmp asteroid.bmp bg.bmp level1.mid laser.wav hit.wav explode.wav; do
  cmp "$work/a/$file" "$work/b/$file" || fail "$file differs between two runs"
done

check_bmp "$work/a/starship.bmp" 50 40 50
check_bmp "$work/a/asteroid.bmp" 840 28 28
check_bmp "$work/a/bg.bmp" 600 400 400
check_wav "$work/a/laser.wav" 100 250
check_wav "$work/a/hit.wav" 150 300
check_wav "$work/a/explode.wav" 500 1000
[ "$(tag "$work/a/level1.mid" 0 4)" = MThd ] || fail "level1.mid is not a MIDI file"
within "$(field "$work/a/level1.mid" 8 2 big)" 0 1 || fail "level1.mid is not format 0 or 1"

# An output folder that cannot be created must be reported as a failure, not ignored.
if "$generator" "$work/a/bg.bmp/inside" 2>/dev/null; then fail "unwritable output folder was accepted"; fi
echo "assets OK"
