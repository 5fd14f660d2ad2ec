// away: focus lost and process stops, turned into pending ticks that are never played.
#include "shell/away.h"

#include <algorithm>

#include "game/pause.h"
#include "game/timing.h"
#include "platform/signals.h"

// The start of the last loop pass, the last moment the game is known to have been running.
static int64_t last_pass_at = 0;
// Ticks of the last stop not yet found pending, and until when they are looked for.
static int stop_ticks_left = 0;
static int64_t stop_ticks_until = 0;
// Whether the last pass was paused: the ticks the next one finds fell due in the pause.
static bool paused_last_pass = false;

// Takes up to `most` pending ticks away; the timer may add more meanwhile, never fewer.
static int DropPending(int most) {
  const int dropped = std::min(most, game_time.load());
  if (dropped > 0) game_time.fetch_sub(dropped);
  return dropped;
}

void ForgiveTimeAway(int64_t now_ns) {
  const int64_t continued = TakeContinued();
  if (continued != 0 && last_pass_at != 0 && continued > last_pass_at) {
    stop_ticks_left = static_cast<int>((continued - last_pass_at) / (TICK_MS * NS_PER_MS));
    stop_ticks_until = continued + CONTINUE_WINDOW_MS * NS_PER_MS;
  }
  last_pass_at = now_ns;
  if (stop_ticks_left > 0) {
    if (now_ns > stop_ticks_until) {
      stop_ticks_left = 0;
    } else {
      stop_ticks_left -= DropPending(stop_ticks_left);
    }
  }
  const bool paused = GamePaused();
  if (paused || paused_last_pass) DropPending(game_time.load());
  paused_last_pass = paused;
}

void ResetAway() {
  paused_last_pass = false;
  TakeContinued();
  last_pass_at = 0;
  stop_ticks_left = 0;
  stop_ticks_until = 0;
}
