#!/usr/bin/env bash
# play: builds starshoal (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build
if [[ -z "${DISPLAY:-}" ]]; then
  echo "starshoal needs a graphical display: run ./play.sh from a desktop session (DISPLAY is not set)." >&2
  exit 1
fi
cd build
exec ./starshoal
