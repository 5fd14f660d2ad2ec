#!/usr/bin/env bash
# make-corpus: the fuzzers' seed corpus, remade from scratch: the game's generated assets by
# kind, and a small file of every layout the checks accept.
# Usage: tests/fuzz/make-corpus.sh OUT_DIR MAKE_ASSETS SEED_FILES
set -euo pipefail
out=$1 make_assets=$2 seed_files=$3

rm -rf "$out"
mkdir -p "$out/assets"
"$make_assets" "$out/assets" >/dev/null
"$seed_files" "$out"
cp "$out"/assets/*.bmp "$out/bitmap/"
cp "$out"/assets/*.wav "$out/wave/"
cp "$out"/assets/*.mid "$out/song/"
rm -rf "$out/assets"
