// timing_test: the countdowns, the distance counter, the timer callbacks and the tick loop.
#include "game/timing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/loop.h"
#include "game/ship.h"
#include "game/stars.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

using TimingTest = WorldTest;

TEST_F(TimingTest, CountdownsStepDownAndNeverBelowZero) {
  struct Case {
    int laser_before, distance_before;
    int laser_after, distance_after;
  };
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
  const Check checks[] = {{1, 1}, {2, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {301, 4}};
  int tick = 0;
  for (const Check& c : checks) {
    while (tick < c.tick) {
      SimulateTick();
      tick++;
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
  fps_timer();
  EXPECT_EQ(FPS.load(), 0);
}

TEST_F(TimingTest, EscapeHeldAtStartEndsLoopBeforeAnyTickOrFrame) {
  InitPlayerShip();
  key[KEY_ESC] = 1;
  game_time = 4;
  RunTickLoop();
  EXPECT_EQ(game_time.load(), 4);
  EXPECT_EQ(frame_count.load(), 0);
  EXPECT_EQ(starcount, 0);
  EXPECT_EQ(distance, 0);
}

// How a run is ended from inside the first frame's presentation.
struct LoopStop {
  const char* name;
  void (*stop)();
};

void PrintTo(const LoopStop& stop, std::ostream* out) { *out << stop.name; }

class LoopStopTest : public WorldTest, public testing::WithParamInterface<LoopStop> {};

TEST_P(LoopStopTest, LoopSimulatesEveryPendingTickThenDrawsOneFrame) {
  InitPlayerShip();
  animation_type = 1;  // page flipping, so the fake show call runs once per frame
  fakes::state().on_show = GetParam().stop;
  game_time = 3;
  RunTickLoop();
  EXPECT_EQ(game_time.load(), 0);
  EXPECT_EQ(starcount, 6);
  EXPECT_EQ(bgx, -398.5f);
  EXPECT_EQ(frame_count.load(), 1);
  EXPECT_EQ(fakes::state().shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stops, LoopStopTest,
                         testing::Values(LoopStop{"Escape", [] { key[KEY_ESC] = 1; }},
                                         LoopStop{"CloseButton", [] { close_requested = true; }}),
                         [](const testing::TestParamInfo<LoopStop>& info) {
                           return std::string(info.param.name);
                         });

// Ticks that fall due while the loop rests after a frame are all simulated, in the next pass,
// before its frame; Escape pressed during a rest ends the loop before another tick or frame.
TEST_F(TimingTest, TicksDueDuringTheRestAfterAFrameAreSimulatedBeforeTheNextFrame) {
  InitPlayerShip();
  animation_type = 1;  // page flipping, so the fake show call runs once per frame
  std::string order;
  std::vector<float> drawn_at;  // the background's slide in each frame: one step a tick
  fakes::state().on_show = [&] {
    order += 'F';
    drawn_at.push_back(bgx);
    if (order.size() > 6) key[KEY_ESC] = 1;  // a loop that never rests still ends
  };
  fakes::state().on_rest = [&] {
    order += 'R';
    if (order == "FR") {
      game_time += 4;
    } else {
      key[KEY_ESC] = 1;
    }
  };
  game_time = 1;
  RunTickLoop();
  EXPECT_EQ(order, "FRFR");
  EXPECT_EQ(drawn_at, (std::vector<float>{BG_START_Y + 0.5f * 1, BG_START_Y + 0.5f * 5}));
  EXPECT_EQ(game_time.load(), 0);
  EXPECT_EQ(starcount, 10);
  EXPECT_EQ(frame_count.load(), 2);
}

}  // namespace
