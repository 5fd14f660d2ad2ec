// timing: the timer callbacks and the per-tick countdowns.
#include "game/timing.h"

#include <time.h>

std::atomic<int> game_time{0};
std::atomic<int> frame_count{0};
std::atomic<int> FPS{0};
std::atomic<int64_t> last_tick_ns{0};
int lasertimer = 0;
int distancetimer = 0;
int distance = 0;
bool DEAD = false;

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 * NS_PER_MS + now.tv_nsec;
}

void game_timer() {
  last_tick_ns.store(MonotonicNs());
  game_time.fetch_add(1);
}

// The exchange reads and resets in one step, so a frame finished in between is never lost.
void fps_timer() { FPS.store(frame_count.exchange(0)); }

void ProcessTimers() {
  if (lasertimer > 0) lasertimer--;
  if (distancetimer > 0) distancetimer--;
}
