#!/usr/bin/env bash
# check-style: the house rules a compiler does not enforce. Every C++ source must be as
# clang-format (with the repository's .clang-format) writes it, and `extern` declarations
# belong in headers: a .cpp that declares a variable or function from elsewhere hides a
# dependency the headers should show. A linkage block or definition (`extern "C" {`,
# `extern "C" int rand() {...}`), as the tests use to stand in for library calls, is allowed.
# The game's folders are floors, and a file includes only from its own floor and those below.
# Usage: tools/check-style.sh [FILE...]   (default: every tracked .cpp and .h)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -gt 0 ]]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[[ ${#files[@]} -gt 0 ]] || { echo "check-style: no C++ sources found" >&2; exit 1; }

status=0
echo "check-style: clang-format over ${#files[@]} files"
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check-style: run clang-format -i on the files above" >&2
  status=1
fi

sources=()
for file in "${files[@]}"; do [[ $file == *.cpp ]] && sources+=("$file"); done
echo "check-style: extern declarations outside headers (${#sources[@]} .cpp files)"
# Comments and string literals are blanked first (keeping line breaks and the "C" of an
# `extern "C"`). Then every `extern` is a fault unless it is an `extern "C"` that opens a
# block, or one whose declaration has a body or an initializer.
if [[ ${#sources[@]} -gt 0 ]] && ! perl -0777 -ne '
  my $text = $_;
  $text =~ s{ (//[^\n]*) | (/\*.*?\*/) | ("(?:\\.|[^"\\\n])*") | (\x27(?:\\.|[^\x27\\\n])*\x27) }{
    defined $3 ? ($3 eq q{"C"} || $3 eq q{"C++"} ? $3 : q{""}) : "\n" x ($& =~ tr/\n//) . " "
  }gsex;
  while ($text =~ /\bextern\b/g) {
    my $at = $-[0];
    my $rest = substr($text, $+[0]);
    my $allowed = 0;
    if ($rest =~ /^\s*"C(?:\+\+)?"\s*(\{)?/) {
      # A block, or a declaration that goes on to a body or an initializer, defines.
      $allowed = defined $1 || ($rest =~ /^\s*"C(?:\+\+)?"\s*[^;{=]*[{=]/ ? 1 : 0);
    }
    next if $allowed;
    my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
    my ($shown) = (split /\n/, $_, -1)[$line - 1];
    $shown =~ s/^\s+//;
    print STDERR "$ARGV:$line: extern declaration in a .cpp (move it to a header): $shown\n";
    $failed = 1;
  }
  END { exit($failed ? 1 : 0) }
' "${sources[@]}"; then
  status=1
fi

# The floors from the bottom up: a file in one of these folders may include headers of its
# own folder and of the folders before it, never of one after it. Tests and benchmarks stand
# above them all.
floors=(assets world game render platform shell)
floor_of() {
  local i
  for i in "${!floors[@]}"; do
    if [[ ${floors[$i]} == "$1" ]]; then
      echo "$i"
      return
    fi
  done
  echo -1
}
echo "check-style: includes that point up a floor (${floors[*]}, bottom first)"
for file in "${files[@]}"; do
  relative=${file#./}
  own=$(floor_of "${relative%%/*}")
  [[ $own -ge 0 && $relative == */* ]] || continue
  while IFS=: read -r line included; do
    target=$(floor_of "${included%%/*}")
    if [[ $target -gt $own ]]; then
      echo "$relative:$line: ${floors[$own]}/ includes $included, from the floor above it (${floors[$target]}/)" >&2
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done

if [[ $status -eq 0 ]]; then echo "check-style: clean"; fi
exit $status
