#!/usr/bin/env bash
# lintian_test: lintian, with every tag shown down to the pedantic and experimental ones, has
# nothing to say about the package, and any override the package carries says why.
set -uo pipefail
package_dir=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

packages=("$package_dir"/starshoal_*.deb)
[[ ${#packages[@]} == 1 && -f ${packages[0]} ]] || fail "expected one package in $package_dir: ${packages[*]}"
deb=${packages[0]}

report=$(lintian --info --display-info --pedantic --display-experimental --no-tag-display-limit \
  "$deb" 2>&1)
status=$?
# With --info every tag comes with its explanation, the "N:" lines.
tags=$(grep -E '^[EWIPXO]: ' <<<"$report")
if [[ $status != 0 || -n $tags ]]; then
  echo "$report" >&2
  fail "lintian (status $status) reports: ${tags:-see above}"
fi

# An override is a promise that the tag is wrong here: the line above it must say why.
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/lintian/overrides/starshoal 2>/dev/null)
if [[ -n $overrides ]]; then
  awk '!/^#/ && NF && prev !~ /^#/ { print; bad = 1 } { prev = $0 } END { exit bad }' \
    <<<"$overrides" || fail "lintian overrides without a reason on the line above them"
fi
echo "lintian: nothing to report on $(basename "$deb")"
