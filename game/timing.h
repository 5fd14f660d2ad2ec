// timing: the tick and frame counters shared with the library's timer, and the countdowns.
#pragma once

#include <atomic>
#include <cstdint>

// Shared with the timer thread. Atomic so that no tick is lost or simulated twice and the
// frame rate is always a whole count of frames.
extern std::atomic<int> game_time;    // ticks produced and not yet simulated
extern std::atomic<int> frame_count;  // frames drawn since fps_timer last ran
extern std::atomic<int> FPS;          // frames drawn during the last whole second
// When game_timer last ran, by MonotonicNs (0: never): the loop sleeps until a tick after it
// is due.
extern std::atomic<int64_t> last_tick_ns;

constexpr int64_t NS_PER_MS = 1000000;

// Nanoseconds on the monotonic clock, the one the library's timer counts ticks by: the one
// clock the game times ticks, the loop's sleep and time away with.
int64_t MonotonicNs();

// Main thread only.
extern int lasertimer;     // laser cool-down in ticks; a laser may leave only at 0
extern int distancetimer;  // ticks until distance next steps
extern int distance;       // one unit per 100 ticks, counted from the first tick
extern bool DEAD;          // the ship is gone; set once a game (ResetGameState starts another)

constexpr int TICK_MS = 15;
constexpr int TICKS_PER_DISTANCE = 100;

// Timer callback, every 15 ms: one more tick pending, and the time it came.
void game_timer();

// Timer callback, every second: publishes the frames drawn since its last run.
void fps_timer();

// Once per tick: lowers the laser cool-down, then the distance countdown, neither below 0.
void ProcessTimers();
