#!/bin/sh
# Checks that make_icon draws the same bytes every run: a rounded, see-through-cornered tile.
set -eu

icon_tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_icon: $*" >&2
  exit 1
}

"$icon_tool" 64 "$work/a.png"
"$icon_tool" 64 "$work/b.png"
cmp "$work/a.png" "$work/b.png" || fail "the icon differs between two runs"

# Corners outside the rounded tile must let the panel show through; the tile itself is solid.
alpha=$(convert "$work/a.png" -format '%[fx:p{0,0}.a] %[fx:p{63,63}.a] %[fx:p{32,32}.a]' info:)
[ "$alpha" = "0 0 1" ] || fail "corner, corner and centre opacity are $alpha, not 0 0 1"

if "$icon_tool" 4 "$work/tiny.png" 2>/dev/null; then fail "a 4 px icon was accepted"; fi
if "$icon_tool" 64 "$work/no/such/folder/icon.png" 2>/dev/null; then fail "an unwritable path was accepted"; fi
echo "icon OK"
