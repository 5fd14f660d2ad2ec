// pause: the game held still, by the player or by a desktop that took its window's focus.
#pragma once

#include <atomic>

// True while the game's window has the keyboard focus; moved by the desktop's focus events
// (read by the loop, or by the library's background thread before the loop starts). Starts
// true: with no window manager nothing takes the focus away.
extern std::atomic<bool> window_focused;

// The player's own pause, from the keyboard or a pad; main thread only.
extern bool player_paused;

// Presses of P and Pause not yet taken by the loop. The desktop counts them as it reads its key
// events, several of which may come between two passes: a tap (pressed and let go) still
// counts, and a key held down (repeating) counts once.
extern std::atomic<int> pause_key_presses;

// The controls that pause, as one loop pass finds them.
struct CPauseControls {
  bool key_pressed = false;  // P or Pause pressed since the last pass
  bool start_held = false;   // a pad's Start (Menu, Options, +)
  bool select_held = false;  // a pad's Select (Back, View, Share, Minus)
};

// The controls at the last pass, for telling a press from a hold.
extern CPauseControls pause_controls_before;

// Takes one pass's controls: a press of P, Pause or Start pauses, or plays on; holding Start
// is one press. Returns true when the player quits: Select pressed while the game is
// paused (Select does nothing in play).
bool StepPause(const CPauseControls& now);

// Nothing moves, and nothing sounds: paused by the player, or the window has no focus.
bool GamePaused();

// Playing, focused, no press waiting and no control held, as at start.
void ResetPause();
