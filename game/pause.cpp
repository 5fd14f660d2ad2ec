// pause: the player's pause, taken from presses, and the one answer to "is the game held".
#include "game/pause.h"

std::atomic<bool> window_focused{true};
bool player_paused = false;
std::atomic<int> pause_key_presses{0};
CPauseControls pause_controls_before;

bool StepPause(const CPauseControls& now) {
  const CPauseControls& before = pause_controls_before;
  const bool toggled = now.key_pressed || (now.start_held && !before.start_held);
  // Select counts only as a fresh press in a pause already showing how to quit: a Select
  // held through the press of Start that paused is no choice to quit.
  const bool quit = GamePaused() && now.select_held && !before.select_held;
  pause_controls_before = now;
  if (quit) return true;
  if (toggled) player_paused = !player_paused;
  return false;
}

bool GamePaused() { return player_paused || !window_focused.load(); }

void ResetPause() {
  window_focused = true;
  player_paused = false;
  pause_key_presses = 0;
  pause_controls_before = CPauseControls{};
}
