// loop_test: the tick loop: pending ticks before each frame, the rest, and the ways out.
#include "shell/loop.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

namespace {

using LoopTest = WorldTest;

TEST_F(LoopTest, EscapeHeldAtStartEndsLoopBeforeAnyTickOrFrame) {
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
  animation_type = ANIMATION_PAGE_FLIPPING;  // the fake show call runs once per frame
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
TEST_F(LoopTest, TicksDueDuringTheRestAfterAFrameAreSimulatedBeforeTheNextFrame) {
  InitPlayerShip();
  animation_type = ANIMATION_PAGE_FLIPPING;  // the fake show call runs once per frame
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
