// loop: the fixed-rate tick loop that simulates every pending tick, then draws a frame.
#pragma once

#include <atomic>

// Set by the window's close button; the loop treats it like Escape.
extern std::atomic<bool> close_requested;

// One simulation step, in the fixed order of the game's rules: keyboard and ship control
// (while the ship lives), lasers, objects, stars, countdowns, distance.
void SimulateTick();

// Runs until Escape (or the close button) is seen at the top of a pass. Each pass
// simulates every pending tick in order, then draws exactly one frame and counts it.
void RunTickLoop();
