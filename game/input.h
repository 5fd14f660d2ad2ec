// input: the player's intent for one tick, sampled once from the keyboard and the game pads.
#pragma once

// What the player asks of one tick. The rules read this record, never the keyboard or a
// pad directly, so both steer alike and a tick sees one consistent sample.
struct CTicCmd {
  bool left = false;   // left arrow, or a pad pushed left
  bool right = false;  // right arrow, or a pad pushed right
  bool up = false;     // up arrow, or a pad pushed up
  bool down = false;   // down arrow, or a pad pushed down
  bool fire = false;   // Space, or the pad's fire button
  bool turbo = false;  // left Shift, or a pad's shoulder button: faster stars
};

// The controls held on the game pads at their last reading, written by the shell; all false
// while no pad is connected, and wherever nothing reads a pad (tests, replays, benchmarks).
extern CTicCmd pad_held;

// Set when any pad control is first pressed and never cleared within a game, as a key stays
// in the library's key buffer, which nothing reads.
extern bool pad_pressed;

// Whether a game pad was connected at the last reading, for saying how to use one.
extern bool pad_connected;

// This tick's intent, as SampleTicCmd last filled it.
extern CTicCmd ticcmd;

// Whether the player has pressed anything yet: a key in the library's key buffer, or a pad
// control (pad_pressed).
bool AnyPressYet();

// Fills ticcmd from the arrow keys, Space and left Shift, each together with the same control
// in pad_held: held on either, it counts.
void SampleTicCmd();
