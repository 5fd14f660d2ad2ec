// clock: the monotonic clock, read in nanoseconds.
#include "platform/clock.h"

#include <time.h>

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 * NS_PER_MS + now.tv_nsec;
}
