// away: focus lost and process stops, turned into pending ticks that are never played.
#include "shell/away.h"

#include <signal.h>
#include <time.h>

#include <algorithm>

#include "game/pause.h"
#include "game/timing.h"

// When the process went on after its last stop; 0 once dealt with.
static std::atomic<int64_t> continued_at{0};
// The start of the last loop pass, the last moment the game is known to have been running.
static int64_t last_pass_at = 0;
// Ticks of the last stop not yet found pending, and until when they are looked for.
static int stop_ticks_left = 0;
static int64_t stop_ticks_until = 0;
// Whether the last pass was paused: the ticks the next one finds fell due in the pause.
static bool paused_last_pass = false;

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 * NS_PER_MS + now.tv_nsec;
}

void NoteContinued(int64_t now_ns) { continued_at.store(now_ns); }

bool ContinuePending() { return continued_at.load() != 0; }

static void OnContinued(int) { NoteContinued(MonotonicNs()); }

void WatchForStops() {
  struct sigaction action = {};
  action.sa_handler = OnContinued;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCONT, &action, nullptr);
}

// Takes up to `most` pending ticks away; the timer may add more meanwhile, never fewer.
static int DropPending(int most) {
  const int dropped = std::min(most, game_time.load());
  if (dropped > 0) game_time.fetch_sub(dropped);
  return dropped;
}

void ForgiveTimeAway(int64_t now_ns) {
  const int64_t continued = continued_at.exchange(0);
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
  continued_at = 0;
  last_pass_at = 0;
  stop_ticks_left = 0;
  stop_ticks_until = 0;
}
