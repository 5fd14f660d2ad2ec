#!/usr/bin/env bash
# check_style_test: the style check fails on each kind of violation it exists for and passes
# the forms the code base uses on purpose (library stand-ins in extern "C", the word in a
# comment or a string, declarations in a header, includes that point down a floor).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | file | expected: pass, or fail:extern / fail:format / fail:floor for the rule that must object |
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
  'rules include the frame|game/a.cpp|fail:floor|#include "game/ship.h"\n#include "render/frame.h"\n'
  'records include the rules|world/a.h|fail:floor|// a: a record.\n#pragma once\n\n#include "game/timing.h"\n'
  'the formats include the records|assets/a.cpp|fail:floor|#include "assets/asset_checks.h"\n#include "world/tables.h"\n'
  'the frame includes the machine|render/a.cpp|fail:floor|#include "platform/desktop.h"\n'
  'the machine includes the program|platform/a.cpp|fail:floor|#include "render/frame.h"\n#include "shell/loop.h"\n'
  'includes that point down|shell/a.cpp|pass|#include "assets/asset_checks.h"\n#include "game/ship.h"\n#include "platform/desktop.h"\n#include "render/frame.h"\n#include "shell/loop.h"\n#include "world/tables.h"\n'
  'tests include every floor|tests/game/a.cpp|pass|#include "shell/startup.h"\n#include "world/tables.h"\n'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file expected contents <<<"$entry"
  # Each case is checked in a tree of its own, by a copy of the check, so that the case's path
  # names its floor.
  tree=$work/tree
  rm -rf "$tree" && mkdir -p "$tree/tools" "$tree/$(dirname "$file")"
  cp "$root/tools/check-style.sh" "$tree/tools/"
  cp "$root/.clang-format" "$tree/"
  # shellcheck disable=SC2059
  printf "$contents" >"$tree/$file"
  if (cd "$tree" && tools/check-style.sh "$file") >"$work/out" 2>&1; then
    got=pass
  else
    got=fail
    grep -q "extern declaration in a .cpp" "$work/out" && got+=:extern
    grep -q "code should be clang-formatted" "$work/out" && got+=:format
    grep -q "from the floor above it" "$work/out" && got+=:floor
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
