#!/usr/bin/env bash
# install-deps: makes sure the Debian packages a build (or a test run) needs are present.
# Usage: tools/install-deps.sh play|package|build|test
# (build: what the test command's builds need; test: that and the tools the tests run.)
# As root it installs what is missing with apt-get; otherwise it prints the exact command.
set -euo pipefail

play_packages=(cmake ninja-build g++ pkg-config liballegro4-dev libsndfile1-dev libsmf-dev freepats libasound2-dev libpng-dev
  libxext-dev libxrandr-dev libxinerama-dev)
# Debian's packaging tools: flags, dependencies, the control file.
package_packages=(dpkg-dev)
# The test command's builds: GoogleTest, clang for the fuzzers (and the library source they
# fetch with curl), the style check's tools, Xlib for the end-to-end tests' helpers.
build_packages=(git googletest libgtest-dev clang libclang-rt-14-dev clang-format curl libx11-dev)
test_packages=(lintian xvfb xdotool x11-apps x11-utils imagemagick desktop-file-utils appstream man-db
  pipewire pipewire-bin pipewire-alsa wireplumber dbus sox libsox-fmt-alsa openbox sway xwayland
  grim wtype x11-xserver-utils python3 xserver-xephyr)

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  package) wanted=("${play_packages[@]}" "${package_packages[@]}") ;;
  build) wanted=("${play_packages[@]}" "${package_packages[@]}" "${build_packages[@]}") ;;
  test)
    wanted=("${play_packages[@]}" "${package_packages[@]}" "${build_packages[@]}" "${test_packages[@]}")
    ;;
  *) echo "usage: $0 play|package|build|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "starshoal needs these Debian packages first:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
