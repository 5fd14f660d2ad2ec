// away: the time the player was not there, which the world does not play.
#pragma once

#include <cstdint>

#include "game/pause.h"
#include "game/timing.h"

constexpr int64_t NS_PER_MS = 1000000;

// Nanoseconds on the monotonic clock, the one the library's timer counts ticks by.
int64_t MonotonicNs();

// Records that the process went on again after a stop (SIGCONT) at `now_ns`; safe to call
// from a signal handler.
void NoteContinued(int64_t now_ns);

// True when a continue has been noted that the next ForgiveTimeAway has not yet dealt with;
// the loop stops catching up there, so a stop's ticks are not played before they are seen.
bool ContinuePending();

// Installs the SIGCONT handler that calls NoteContinued.
void WatchForStops();

// Called at the top of every loop pass, `now_ns` being its start, after the pause has taken
// the pass's controls. Drops the pending ticks the player was away for: all of them while the
// game is paused (game/pause.h) and in the first pass after a pause, whose ticks fell due
// during it; and after a stop the ticks
// that fell due between the last pass before it and the continue (for up to
// CONTINUE_WINDOW_MS, as the library's timer delivers them in a burst once it runs again).
// Every other pending tick is left for the catch-up, whatever held the loop up.
void ForgiveTimeAway(int64_t now_ns);

// How long after a continue the ticks of the stop are still looked for.
constexpr int CONTINUE_WINDOW_MS = 250;

// Back to no pause seen and no stop noted, as at start.
void ResetAway();
