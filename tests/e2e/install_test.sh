#!/usr/bin/env bash
# install_test: a staged install lays out a Debian game whose desktop entry, AppStream data and
# manual pass their validators, and whose installed launcher starts the game from any folder.
set -uo pipefail
BUILD_DIR=$1
PROBE=$2
source "$(dirname "$0")/lib.sh"

# Staged the way a package build does it: the final prefix is /usr, the files land in DESTDIR.
stage="$work/stage"
root="$stage/usr"
DESTDIR="$stage" cmake --install "$BUILD_DIR" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"

echo "# the layout: launcher, game, data, menu entry, icons, AppStream data, manual"
launcher="$root/games/starshoal"
game_dir="$root/libexec/starshoal"
data_dir="$root/share/games/starshoal"
desktop="$root/share/applications/org.starshoal.starshoal.desktop"
metainfo="$root/share/metainfo/org.starshoal.starshoal.metainfo.xml"
man_page="$root/share/man/man6/starshoal.6"
[[ -x "$launcher" ]] || fail "no executable launcher at games/starshoal"
[[ -x "$game_dir/starshoal" ]] || fail "the game is not installed in libexec/starshoal"
# The software synth looks beside the executable for the song's instruments.
for name in default.cfg patches; do
  [[ "$(readlink -f "$game_dir/$name")" == "$(readlink -f "$data_dir/$name")" ]] ||
    fail "$name beside the game does not lead to the data folder's"
done
for file in starship.bmp asteroid.bmp bg.bmp level1.mid laser.wav hit.wav explode.wav; do
  [[ -s "$data_dir/$file" ]] || fail "data file $file is not installed"
done
for file in "$desktop" "$metainfo" "$man_page"; do
  [[ -s "$file" ]] || fail "${file#"$root"/} is not installed"
done
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
for size in 48 64 128; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$icon_name.png"
  [[ -f "$icon" ]] || fail "no ${size}px icon named after the desktop entry's Icon=$icon_name"
  shape=$(identify -format '%m %w %h %A' "$icon") || fail "the ${size}px icon is not an image"
  # A tile with rounded corners needs an alpha channel.
  [[ $shape == "PNG $size $size True" ]] || fail "the ${size}px icon is $shape"
done
# A package is staged in one place and unpacked in another: no installed file may point back.
if leaks=$(grep -rlF "$stage" "$stage"); then fail "installed files name the staging folder: $leaks"; fi

echo "# the validators"
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || fail "$(cat "$work/desktop.log")"
[[ ! -s "$work/desktop.log" ]] || fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the AppStream launchable does not name the installed desktop entry"

echo "# the manual renders without warnings and its NAME line indexes"
groff -man -ww -z "$man_page" 2>"$work/groff.log" || fail "groff failed on the manual"
[[ ! -s "$work/groff.log" ]] || fail "groff warns: $(cat "$work/groff.log")"
MANWIDTH=80 man --warnings -l "$man_page" >"$work/man.txt" 2>"$work/man.log" ||
  fail "man -l failed: $(cat "$work/man.log")"
[[ ! -s "$work/man.log" ]] || fail "man warns: $(cat "$work/man.log")"
grep -q "^KEYS" "$work/man.txt" || fail "the manual has no KEYS section"
grep -qF "/usr/share/games/starshoal/" "$work/man.txt" || fail "the manual does not name the data folder"
cp -r "$root/share/man" "$work/man-index"
mandb -q "$work/man-index" >/dev/null 2>&1 || fail "mandb cannot index the manual"
whatis -M "$work/man-index" starshoal 2>/dev/null | grep -q "^starshoal (6) *- ." ||
  fail "the manual's NAME line does not give a one-line description"

echo "# without a display the launcher still reaches the game, even through a symbolic link"
mkdir "$work/bin"
ln -s "$launcher" "$work/bin/starshoal"
status=0
(cd / && env -u DISPLAY PATH="$work/bin:$PATH" starshoal) 2>"$work/nodisplay.err" || status=$?
[[ $status == 1 ]] || fail "the linked launcher exited with $status: $(cat "$work/nodisplay.err")"
grep -q "display" "$work/nodisplay.err" || fail "the game did not say why: $(cat "$work/nodisplay.err")"

echo "# the installed game starts from / as the menu starts it, and quits on Escape"
start_xvfb
quiet_sound
quiet_sky  # the ship is looked for whole at its start, however slow the machine
export PATH="$root/games:$PATH"
GAME=starshoal
start_game /
wait_for 30 "the installed game showing the ship at its start" ship_at_start
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the installed game with status $game_status"
# A data file left out of the install shows up only as the game's complaint about it.
if grep -E "missing|cannot load" "$work/game.err" >&2; then fail "the installed game lacks a file"; fi
echo "install: all checks passed"
