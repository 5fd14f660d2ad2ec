// away: the time the player was not there, which the world does not play.
#pragma once

#include <cstdint>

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
