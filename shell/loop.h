// loop: the fixed-rate tick loop that simulates every pending tick, then draws a frame.
#pragma once

#include <atomic>

// Set by the window's close button, a quit signal or an Escape tap during start-up; the loop
// treats it like Escape.
extern std::atomic<bool> close_requested;

// Milliseconds the loop gives up the processor after each frame.
constexpr int LOOP_REST_MS = 1;
// Milliseconds a paused pass rests: how long a press that plays on may wait to be seen.
constexpr int PAUSED_REST_MS = 20;

// Runs until Escape or the close button is seen at the top of a pass, where the pads are
// read, or the player quits from a pause (game/pause.h). Each pass takes the pause's controls,
// holds the sound (shell/sound.h), the library's background thread (shell/desktop.h) and the
// tick timer while paused, and drops the ticks the player was away for (shell/away.h). In
// play it simulates every other pending tick in order, then draws exactly one frame, counts
// it and rests LOOP_REST_MS; ticks that fall due meanwhile are simulated first in the next
// pass. Paused, it draws an uncounted frame only when the pause begins or what it shows
// changes (who paused, a pad plugged in or out, the frame-rate readout, a window uncovered or
// resized), and rests PAUSED_REST_MS.
void RunTickLoop();
