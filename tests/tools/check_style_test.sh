#!/usr/bin/env bash
# check_style_test: the style check fails on each kind of violation it exists for and passes
# the forms the code base uses on purpose (library stand-ins in extern "C", the word in a
# comment or a string, declarations in a header).
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-style.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | file | expected: pass, or fail:extern / fail:format for the rule that must object |
# contents (a printf format; all but the unformatted case laid out as clang-format would)
cases=(
  'extern variable|a.cpp|fail:extern|#include "a.h"\n\nextern int score;\nint Twice() { return 2 * score; }\n'
  'extern function|a.cpp|fail:extern|extern int Twice(int n);\nint Four() { return Twice(2); }\n'
  'extern "C" declaration|a.cpp|fail:extern|extern "C" int rand(void);\nint Roll() { return rand(); }\n'
  'extern after other code|a.cpp|fail:extern|namespace {\nint unused;\n}  // namespace\n/* a note */ extern int y;\n'
  'extern in a header|a.h|pass|// a: a counter.\n#pragma once\n\nextern int score;\n'
  'extern "C" definition|a.cpp|pass|extern "C" int rand(void) noexcept { return 4; }\n'
  'extern "C" block|a.cpp|pass|extern "C" {\nint rand(void) { return 4; }\n}\n'
  'extern "C" variable defined|a.cpp|pass|extern "C" int seed = 1;\n'
  'the word in comments and strings|a.cpp|pass|// extern int x; would be wrong here\n/* extern int y; */\nconst char* text = "extern int z;";\n'
  'unformatted|a.cpp|fail:format|int  Twice(int n){return 2*n;}\n'
  'formatted|a.cpp|pass|int Twice(int n) { return 2 * n; }\n'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file expected contents <<<"$entry"
  rm -rf "$work/src" && mkdir "$work/src"
  # shellcheck disable=SC2059
  printf "$contents" >"$work/src/$file"
  cp "$(dirname "$check")/../.clang-format" "$work/"
  if (cd "$work" && "$check" "$work/src/$file") >"$work/out" 2>&1; then
    got=pass
  else
    got=fail
    grep -q "extern declaration in a .cpp" "$work/out" && got+=:extern
    grep -q "code should be clang-formatted" "$work/out" && got+=:format
  fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: expected $expected, got $got" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name ($got)"
  fi
done
((failures == 0)) || exit 1
echo "check-style: all cases behave"
