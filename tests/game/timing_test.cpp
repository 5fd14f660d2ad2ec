// timing_test: the countdowns, the distance counter and the timer callbacks.
#include "game/timing.h"

#include <gtest/gtest.h>

#include "game/ship.h"
#include "game/tick.h"
#include "support/world_fixture.h"

using namespace testworld;

namespace {

using TimingTest = WorldTest;

TEST_F(TimingTest, CountdownsStepDownAndNeverBelowZero) {
  struct Case {
    int laser_before, distance_before;
    int laser_after, distance_after;
  };
  // Each call takes one off both countdowns but never goes below zero: {6, 100} becomes {5, 99},
  // while {0, 5} keeps the laser at 0 and takes distance to 4.
  const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {6, 100, 5, 99}, {0, 5, 0, 4}, {3, 0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "laser " << c.laser_before << " distance " << c.distance_before);
    lasertimer = c.laser_before;
    distancetimer = c.distance_before;
    ProcessTimers();
    EXPECT_EQ(lasertimer, c.laser_after);
    EXPECT_EQ(distancetimer, c.distance_after);
  }
}

TEST_F(TimingTest, DistanceStepsOnFirstTickThenEveryHundredEvenAfterGameOver) {
  InitPlayerShip();
  struct Check {
    int tick;
    int distance;
  };
  // Distance reads 1 from the first tick up to tick 100, then gains one at ticks 101, 201 and 301,
  // so every hundred ticks after the first.
  const Check checks[] = {{1, 1}, {2, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {301, 4}};
  int tick = 0;
  for (const Check& c : checks) {
    while (tick < c.tick) {
      SimulateTick();
      tick++;
      // Going dead at tick 150 must not stop the count: tick 201 still expects 3.
      if (tick == 150) DEAD = true;
    }
    EXPECT_EQ(distance, c.distance) << "after tick " << c.tick;
  }
}

TEST_F(TimingTest, GameTimerAddsOnePendingTickPerCall) {
  game_timer();
  game_timer();
  game_timer();
  EXPECT_EQ(game_time.load(), 3);
}

TEST_F(TimingTest, FpsTimerPublishesFramesAndStartsNewCount) {
  frame_count = 57;
  fps_timer();
  EXPECT_EQ(FPS.load(), 57);
  EXPECT_EQ(frame_count.load(), 0);
  // No frames were counted since the last call, so the second call publishes 0.
  fps_timer();
  EXPECT_EQ(FPS.load(), 0);
}

}  // namespace
