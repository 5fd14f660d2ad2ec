// loop: the fixed-rate tick loop that simulates every pending tick, then draws a frame.
#pragma once

#include <atomic>

// Set by the window's close button, a quit signal or an Escape tap during start-up; the loop
// treats it like Escape.
extern std::atomic<bool> close_requested;

// Milliseconds the loop gives up the processor after each frame.
constexpr int LOOP_REST_MS = 1;

// Runs until Escape, a pad's menu button or the close button is seen at the top of a pass,
// where the pads are read. Each pass drops the ticks the player was away for (shell/away.h),
// simulates every other pending tick in order, then draws exactly one frame, counts it and
// rests LOOP_REST_MS; ticks that fall due meanwhile are simulated first in the next pass.
void RunTickLoop();
