#!/usr/bin/env bash
# install_run_purge_test: apt installs the package on this machine, the menu's command starts
# the game from / on a virtual X server, Escape quits it with status 0, and apt's purge
# leaves none of the package's files behind. Root only: it changes the machine's own /usr,
# and puts it back even when a step fails.
set -uo pipefail
package_dir=$1
PROBE=$2
source "$(dirname "$0")/../e2e/lib.sh"

if [[ $(id -u) != 0 ]]; then
  echo "install_run_purge: needs root to install the package; skipped" >&2
  exit 77
fi
deb=$(echo "$package_dir"/starshoal_*.deb)
[[ -f $deb ]] || fail "no package in $package_dir"

export DEBIAN_FRONTEND=noninteractive
# Another apt run on the machine holds the lock for a while; wait for it rather than fail.
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }

# Whatever happens below, the machine is left without the package.
installed=""
purge_on_exit() {
  if [[ -n $installed ]]; then apt_get purge starshoal >"$work/purge-on-exit.log" 2>&1 || true; fi
  cleanup
}
trap purge_on_exit EXIT
trap 'exit 1' TERM INT HUP

# A player's own copy is not this test's to remove.
if dpkg-query -W -f='${Status}' starshoal 2>/dev/null | grep -q "installed"; then
  fail "starshoal is already installed on this machine; remove it first"
fi

echo "# apt installs the package"
installed=yes
apt_get install --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$work/install.log")"
dpkg-query -W -f='${Status}' starshoal | grep -q "install ok installed" ||
  fail "dpkg does not list starshoal as installed: $(cat "$work/install.log")"
# Every path but the root's own entry, "/.".
dpkg -L starshoal | grep -vx '/\.' >"$work/files" || fail "dpkg has no file list for starshoal"
while read -r path; do
  [[ -e $path || -L $path ]] || fail "$path is listed by dpkg but not on disk"
done <"$work/files"

echo "# the menu's command, run from / as a desktop does, shows the game; Escape ends it"
desktop=/usr/share/applications/org.starshoal.starshoal.desktop
[[ -f $desktop ]] || fail "no desktop entry at $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# Field codes such as %f stand for files handed over by the desktop; none are handed here.
read -ra command <<<"${exec_line//%[a-zA-Z]/}"
[[ ${#command[@]} -gt 0 ]] || fail "the desktop entry has no Exec line"
start_xvfb
quiet_sound
# No rock in the sky: the ship is looked for whole at its start, however slow the machine.
quiet_sky
# A desktop session's search path, which has /usr/games (root's own has not).
(cd / && exec env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
  LD_PRELOAD="$preloads" "${command[@]}") 2>"$work/game.err" &
game_pid=$!
ship_sprite=/usr/share/games/starshoal/starship.bmp
wait_for 60 "the ship at its start" ship_at_start
hold_key Escape 0.2
wait_game_exit 30
[[ $game_status == 0 ]] || fail "Escape ended the game with status $game_status"
# The song's instruments are reached through links beside the executable; a broken link
# shows only as this complaint.
if grep -E "missing|cannot" "$work/game.err" >&2; then fail "the installed game lacks a file"; fi

echo "# apt purges the package and every file of it goes"
apt_get purge starshoal >"$work/purge.log" 2>&1 || fail "apt-get purge failed: $(cat "$work/purge.log")"
installed=""
dpkg-query -W -f='${Status}' starshoal 2>/dev/null | grep -q "installed" &&
  fail "dpkg still lists starshoal after the purge"
left=()
while read -r path; do
  [[ -e $path || -L $path ]] || continue
  # Folders other packages own (/usr/games, /usr/share/icons/...) rightly stay.
  [[ -d $path && ! -L $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$work/files"
[[ ${#left[@]} == 0 ]] || fail "left behind after the purge: ${left[*]}"
echo "install_run_purge: all checks passed"
