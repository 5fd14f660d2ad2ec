// loop: the fixed-rate tick loop that simulates every pending tick, then draws a frame.
#pragma once

#include <atomic>

// Set by the window's close button, a quit signal or an Escape tap during start-up; the loop
// treats it like Escape.
extern std::atomic<bool> close_requested;

// Milliseconds a paused pass rests: how long a press that plays on may wait to be seen.
constexpr int PAUSED_REST_MS = 20;

// Runs until Escape or the close button is seen at the top of a pass, where the pads are
// read, or the player quits from a pause (game/pause.h). Each pass takes the pause's controls,
// holds the sound (platform/sound.h), the library's background thread (platform/desktop.h) and the
// tick timer while paused, and drops the ticks the player was away for (shell/away.h). In
// play it simulates every other pending tick in order and then, when a tick ran (or it is the
// first pass of play, or the window needs its picture again), draws exactly one frame and
// counts it; then, unless a tick has come meanwhile, it rests until the next tick is due
// (last_tick_ns, game/timing.h), at least 1 ms. Ticks that fall due meanwhile are simulated
// first in the next pass. Paused, it draws an uncounted frame only when the pause begins or
// what it shows changes (who paused, a pad plugged in or out, the frame-rate readout, a window
// uncovered or resized), and rests PAUSED_REST_MS.
void RunTickLoop();
