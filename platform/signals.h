// signals: what the process is told from outside (asked to end, stopped and continued),
// turned into flags the loop reads.
#pragma once

#include <cstdint>

// Calls `on_quit` (which must be safe in a signal handler) on SIGINT, SIGTERM, SIGHUP and
// SIGQUIT, in place of the library's own handlers.
void QuitOnSignals(void (*on_quit)());

// Records that the process went on again after a stop (SIGCONT) at `now_ns`; safe to call
// from a signal handler.
void NoteContinued(int64_t now_ns);

// True when a continue has been noted and not yet taken.
bool ContinuePending();

// The moment of the last continue noted, or 0; takes it, so the next call returns 0.
int64_t TakeContinued();

// Installs the SIGCONT handler that calls NoteContinued.
void WatchForStops();
