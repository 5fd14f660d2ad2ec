#!/usr/bin/env bash
# run_with_xvfb: runs a command on a private X server, since the library's timer needs one.
# Usage: run_with_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
start_xvfb
"$@"
status=$?
exit "$status"
