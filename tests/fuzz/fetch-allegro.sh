#!/usr/bin/env bash
# fetch-allegro: the library's own loader and player sources, from the Debian source package
# of the version the game builds against, for the fuzz build to compile with sanitizers.
# Prints the folder holding src/. The files are kept in the user's cache, so only the first
# run on a machine downloads (4.5 MB); the tarball must match the checksum Debian published
# for it. The mirror is the one apt already uses for the library's binary package.
set -euo pipefail

version=4.4.3.1
sha256=ec19dbc9a021244582b4819b3583ee594b50141f9fcf6944a4ed8069cbf8d4d4
tarball=allegro4.4_${version}.orig.tar.gz
# Only what the loaders and the player are made of; the rest of the library is stubbed.
wanted=(src/bmp.c src/sound.c src/midi.c src/file.c)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/starshoal/allegro-$version
if [[ -f $cache/.complete ]]; then
  echo "$cache"
  exit 0
fi

pool_uri() {
  apt-get download --print-uris liballegro4-dev 2>/dev/null | head -n 1 | cut -d"'" -f2
}
uri=$(pool_uri || true)
if [[ -z $uri && $(id -u) -eq 0 ]]; then
  apt-get update -qq >&2
  uri=$(pool_uri || true)
fi
[[ -n $uri ]] || { echo "fetch-allegro: apt knows no download for liballegro4-dev" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
curl -fsSL --retry 3 -o "$work/$tarball" "${uri%/*}/$tarball"
echo "$sha256  $work/$tarball" | sha256sum --check --quiet
mkdir -p "$work/out"
tar --no-same-owner -xzf "$work/$tarball" -C "$work/out" --strip-components=1 "${wanted[@]/#/allegro-$version/}"
mkdir -p "$(dirname "$cache")"
rm -rf "$cache"
mv "$work/out" "$cache"
touch "$cache/.complete"
echo "$cache"
