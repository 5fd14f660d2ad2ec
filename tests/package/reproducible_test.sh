#!/usr/bin/env bash
# reproducible_test: the package built again later, from a copy of the sources in another
# folder and in another build folder, is the same file byte for byte. On a difference it
# lists which archive members, which installed files and which file attributes differ.
set -uo pipefail
source_dir=$1
first_dir=$2
second_dir=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

first=$(echo "$first_dir"/starshoal_*.deb)
[[ -f $first ]] || fail "no package in $first_dir"

# The files of this checkout, modified or not, but nothing the build or git ignores.
rm -rf "$second_dir"
copy="$second_dir/src"
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$copy" ||
  fail "cannot copy the sources to $copy"

# The copy has no history, so it is told the commit's time the way a builder would be.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
# Not one file of the second build may share a second of mtime with the first's package.
first_done=$(stat -c %Y "$first")
until (($(date +%s) > first_done)); do sleep 0.2; done

second=$(SOURCE_DATE_EPOCH=$epoch "$copy/tools/make-deb.sh" "$second_dir/out" 2>"$second_dir/build.log") ||
  fail "the second build failed: $(tail -n 30 "$second_dir/build.log")"
if cmp -s "$first" "$second"; then
  echo "reproducible: both builds are $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-64)"
  exit 0
fi

echo "the two packages differ: $(stat -c %s "$first") and $(stat -c %s "$second") bytes" >&2
unpacked="$second_dir/compare"
mkdir -p "$unpacked/first" "$unpacked/second"
(cd "$unpacked/first" && ar x "$first") && (cd "$unpacked/second" && ar x "$second")
for member in $(ar t "$first"); do
  cmp -s "$unpacked/first/$member" "$unpacked/second/$member" || echo "archive member $member differs" >&2
done
echo "--- names, modes, owners, sizes, times (first <, second >):" >&2
diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2
echo "--- contents:" >&2
dpkg-deb -R "$first" "$unpacked/first/tree" && dpkg-deb -R "$second" "$unpacked/second/tree"
diff -rq "$unpacked/first/tree" "$unpacked/second/tree" | while read -r _ a _ b _; do
  # Where, and how much: a build ID alone is 20 bytes, a folder name shows in strings.
  echo "${a#"$unpacked/first/tree/"}: $(cmp -l "$a" "$b" 2>&1 | wc -l) bytes differ; $(cmp "$a" "$b" 2>&1)"
done >&2
echo "--- files naming a build or source folder:" >&2
grep -rlF -e "$source_dir" -e "$first_dir" -e "$second_dir" "$unpacked/first/tree" "$unpacked/second/tree" >&2
fail "two builds of the same sources gave different packages"
