#!/usr/bin/env bash
# make-deb: builds the game as Debian builds its packages and wraps the install in a .deb.
# Usage: tools/make-deb.sh [OUTPUT_DIR]     (default: build-deb in the source folder)
# Prints the package's path last. The same commit gives the same bytes wherever and whenever
# it is built: timestamps come from SOURCE_DATE_EPOCH (default: the last commit's time), and
# no file records the folders the build ran in.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build-deb}")
build="$out/build"
stage="$out/root"
work="$out/debian-work"

fail() {
  echo "make-deb: $*" >&2
  exit 1
}

"$source_dir/tools/install-deps.sh" package >&2

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  # A tarball without its history still builds; the changelog's date stands in. (Only this
  # checkout's own history counts, not that of a repository it was unpacked in.)
  if [[ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" == "$source_dir" ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/dist/changelog" -STimestamp) ||
      fail "no time to stamp the package with: not a git checkout, and dist/changelog unreadable"
  fi
fi
export SOURCE_DATE_EPOCH

# Debian's hardening flags, plus maps that take both folders out of the binary: the
# build ID covers the debug sections, which name the sources and the build folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Given on every run, as the cache would keep the flags of the first.
mkdir -p "$build"
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxx_flags+=" -ffile-prefix-map=$source_dir=. -ffile-prefix-map=$build=."
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxx_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >"$out/configure.log" ||
  fail "configuring failed: $(cat "$out/configure.log")"
cmake --build "$build" >&2

rm -rf "$stage" "$work" "$out"/starshoal_*.deb
DESTDIR="$stage" cmake --install "$build" >"$out/install.log" ||
  fail "installing into the staging folder failed: $(cat "$out/install.log")"
# Debug sections, symbols and the compiler's notes serve no player.
strip --remove-section=.comment --remove-section=.note "$stage/usr/libexec/starshoal/starshoal"
gzip -9n "$stage/usr/share/man/man6/starshoal.6"
doc="$stage/usr/share/doc/starshoal"
install -d "$doc"
cp "$source_dir/dist/copyright" "$doc/copyright"
gzip -9n <"$source_dir/dist/changelog" >"$doc/changelog.gz"

# The builder's umask must not show in the archive.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -perm /111 -exec chmod 0755 {} +
find "$stage" -type f ! -perm /111 -exec chmod 0644 {} +

# The control file the way Debian's tools write it: dependencies from the libraries the
# binary links, the installed size summed from the staged files.
mkdir -p "$work/debian"
cp "$source_dir/dist/control" "$source_dir/dist/changelog" "$work/debian/"
version=$(cat "$build/starshoal-version")
install -d "$stage/DEBIAN"
(
  cd "$work"
  dpkg-shlibdeps -Tdebian/substvars -e"$stage/usr/libexec/starshoal/starshoal"
  dpkg-gencontrol -v"$version" -Tdebian/substvars -P"$stage"
)
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
# dpkg-deb only caps mtimes at SOURCE_DATE_EPOCH; a source file older than the last commit
# would keep its checkout's date, so every one is set.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

package="$out/starshoal_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
# One compressor thread: the multi-threaded xz stream depends on how many cores it had.
dpkg-deb --root-owner-group --threads-max=1 -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
