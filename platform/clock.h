// clock: the monotonic clock the game measures time away and the tick's due time by.
#pragma once

#include <cstdint>

constexpr int64_t NS_PER_MS = 1000000;

// Nanoseconds on the monotonic clock, the one the library's timer counts ticks by.
int64_t MonotonicNs();
