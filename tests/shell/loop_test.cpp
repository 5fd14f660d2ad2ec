// loop_test: the tick loop: pending ticks before each frame, the rest, and the ways out.
#include "shell/loop.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/pause.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/frame.h"
#include "shell/away.h"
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

// The picture changes only with a tick: a pass that finds none draws nothing, and the loop
// sleeps until the next tick is due by the time the last one came (whole milliseconds,
// rounded up), or not at all when one came during the frame.
TEST_F(LoopTest, LoopSleepsUntilTheNextTickAndDrawsOnlyAfterOne) {
  InitPlayerShip();
  animation_type = ANIMATION_PAGE_FLIPPING;  // the fake show call runs once per frame
  std::string order;
  std::vector<unsigned> rest_ms;
  int frames = 0;
  fakes::state().on_show = [&] {
    order += 'F';
    // The second frame takes so long that the next tick comes while it is made.
    if (++frames == 2) game_time += 1;
  };
  int rests = 0;
  // When each rest was asked for, and when the tick it counts from came: the loop computed its
  // sleep between the two, however long this machine took over the pass.
  std::vector<int64_t> asked_at;
  std::vector<int64_t> tick_at;
  fakes::state().on_rest = [&] {
    order += 'R';
    rest_ms.push_back(fakes::state().last_rest_ms);
    const int64_t now = MonotonicNs();
    asked_at.push_back(now);
    tick_at.push_back(last_tick_ns.load());
    switch (++rests) {
      case 1:  // woken 5.5 ms after a tick, with none pending: 9.5 ms to go
        last_tick_ns = now - 5500000;
        break;
      case 2:  // a tick just came
        last_tick_ns = now;
        game_time += 1;
        break;
      default:
        key[KEY_ESC] = 1;
    }
  };
  game_time = 1;
  RunTickLoop();
  // The pass without a tick draws nothing; the frame the next tick came in is followed by
  // another at once, with no rest between.
  EXPECT_EQ(order, "FRRFFR");
  ASSERT_EQ(rest_ms.size(), 3u);
  EXPECT_EQ(rest_ms[0], 1u) << "no tick timed yet";
  // Until the next tick (15 ms after the last), rounded up: at most what was left when that
  // tick was set (9.5 ms, then a whole tick), at least what was left when the rest came.
  for (size_t i = 1; i < 3; i++) {
    SCOPED_TRACE(testing::Message() << "rest " << i);
    const int64_t due = tick_at[i] + TICK_MS * NS_PER_MS;
    const int64_t set_at = i == 1 ? tick_at[i] + 5500000 : tick_at[i];
    EXPECT_LE(rest_ms[i], static_cast<unsigned>((due - set_at + NS_PER_MS - 1) / NS_PER_MS));
    EXPECT_GE(rest_ms[i],
              static_cast<unsigned>(std::max<int64_t>(1, (due - asked_at[i]) / NS_PER_MS)));
  }
  EXPECT_EQ(frame_count.load(), 3);
  EXPECT_EQ(starcount, 2 * 3);
}

// The real loop paused by a key and played on: the pause's first pass holds the sound (the song
// paused, every effect stopped) and shows one frame; later passes rest longer and draw
// nothing, whatever falls due; the frame-rate readout changing draws one more; ticks of the
// pause, up to the pass that plays on, are never played; then the song goes on and so do the
// ticks. The same on the game-over screen.
class PausedLoopTest : public WorldTest, public testing::WithParamInterface<bool> {};

TEST_P(PausedLoopTest, PauseHoldsWorldAndSoundAndDrawsOnlyWhatChanges) {
  InitPlayerShip();
  DEAD = GetParam();
  animation_type = ANIMATION_PAGE_FLIPPING;  // the fake show call runs once per frame
  std::string order;
  fakes::state().on_show = [&] { order += 'F'; };
  int rests = 0;
  fakes::state().on_rest = [&] {
    order += fakes::state().last_rest_ms == PAUSED_REST_MS ? "p " : "r ";
    game_time += 2;
    ++rests;
    if (rests == 1 || rests == 6) pause_key_presses += 1;  // pauses, then plays on
    if (rests == 4) FPS = 60;                              // the readout moves: one frame
    if (rests == 8) key[KEY_ESC] = 1;
  };
  game_time = 1;
  RunTickLoop();
  // F a frame, r a rest in play, p a longer one in the pause.
  EXPECT_EQ(order, "Fr Fp p p Fp p Fr Fr ");
  // The first pass's tick, then the two of the rest after the pass that played on; none of
  // the 12 that fell due in the pause.
  EXPECT_EQ(starcount, 2 * 3);
  EXPECT_EQ(frame_count.load(), 3) << "only the frames of play are counted";
  EXPECT_EQ(fakes::state().sound_holds, "PR");
  EXPECT_EQ(fakes::state().stopped, (std::vector<const SAMPLE*>{laserbeep, hitpow, explode}));
  EXPECT_FALSE(GamePaused());
}

INSTANTIATE_TEST_SUITE_P(ShipAliveOrLost, PausedLoopTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "GameOver" : "InPlay");
                         });

}  // namespace
