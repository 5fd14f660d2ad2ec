// away_test: ticks that fall due while the player is away are dropped, and only those.
#include "shell/away.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pause.h"
#include "game/ship.h"
#include "game/timing.h"
#include "platform/signals.h"
#include "render/frame.h"
#include "shell/loop.h"
#include "shell/reset.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kStart = 1000 * kMs;  // a monotonic clock reading far from zero

// Who holds the game still during a pass.
enum Held { kPlaying, kNoFocus, kPausedByPlayer };

// What happens before one pass of the loop: the clock reads `at_ms` (from kStart), the timer
// has added `ticks`, the game is held as given and, if `continued_ms` is not negative, the
// process went on again after a stop at that time; `pending` is what the pass leaves to be
// simulated.
struct Pass {
  int64_t at_ms;
  int ticks;
  Held held;
  int64_t continued_ms;
  int pending;
};

struct Story {
  const char* name;
  std::vector<Pass> passes;
};

void PrintTo(const Story& story, std::ostream* out) { *out << story.name; }

class AwayTest : public testing::TestWithParam<Story> {
 protected:
  void SetUp() override { ResetGameState(); }
  void TearDown() override { ResetGameState(); }
};

TEST_P(AwayTest, PassLeavesOnlyTheTicksOfTimeThePlayerWasThere) {
  int pass_number = 0;
  for (const Pass& pass : GetParam().passes) {
    SCOPED_TRACE(testing::Message() << "pass " << ++pass_number);
    game_time += pass.ticks;
    window_focused = pass.held != kNoFocus;
    player_paused = pass.held == kPausedByPlayer;
    if (pass.continued_ms >= 0) NoteContinued(kStart + pass.continued_ms * kMs);
    ForgiveTimeAway(kStart + pass.at_ms * kMs);
    EXPECT_EQ(game_time.load(), pass.pending);
    EXPECT_FALSE(ContinuePending());
    game_time = 0;  // the pass simulates what is left
  }
}

constexpr int64_t kNo = -1;  // no continue noted before this pass

INSTANTIATE_TEST_SUITE_P(
    Stories, AwayTest,
    testing::Values(
        // A loop held up for 2 s by a slow frame or a busy machine catches it all up.
        Story{"StallCaughtUpInFull", {{0, 1, kPlaying, kNo, 1}, {2000, 133, kPlaying, kNo, 133}}},
        // Start-up's ticks, before the first pass, are played even after a continue.
        Story{"ContinueBeforeTheFirstPass", {{0, 20, kPlaying, 10, 20}}},
        // Stopped 30 s right after a pass: the timer's burst, 2000 ticks, is dropped; the
        // tick that fell due in the pass's own 1.5 ms is not told apart from them.
        Story{"StopBurstAlreadyPending",
              {{0, 0, kPlaying, kNo, 0},
               {30002, 2000, kPlaying, 30000, 0},
               {30017, 1, kPlaying, kNo, 1}}},
        // The burst may come after the pass that sees the continue: it is dropped then.
        Story{"StopBurstArrivingLater",
              {{0, 0, kPlaying, kNo, 0},
               {30001, 0, kPlaying, 30000, 0},
               {30003, 1999, kPlaying, kNo, 0},
               {30004, 2, kPlaying, kNo, 1}}},
        // A burst still missing when the window has passed is no longer looked for.
        Story{"StopTicksLookedForOnlyJustAfter",
              {{0, 0, kPlaying, kNo, 0},
               {30001, 0, kPlaying, 30000, 0},
               {30000 + CONTINUE_WINDOW_MS + 1, 5, kPlaying, kNo, 5}}},
        // A stall before the stop is caught up in the passes before it; only the stop goes.
        Story{"StallThenStop",
              {{0, 0, kPlaying, kNo, 0},
               {2000, 133, kPlaying, kNo, 133},
               {2001, 0, kPlaying, kNo, 0},
               {5002, 200, kPlaying, 5000, 1}}},
        // No focus: every pending tick goes, for as long as it lasts, and the ones the first
        // pass with the focus back finds, which fell due before it; then play resumes.
        Story{"FocusLost",
              {{0, 3, kPlaying, kNo, 3},
               {15, 1, kNoFocus, kNo, 0},
               {5000, 332, kNoFocus, kNo, 0},
               {5010, 1, kPlaying, kNo, 0},
               {5025, 1, kPlaying, kNo, 1}}},
        // The player's pause is the same.
        Story{"PausedByThePlayer",
              {{0, 2, kPlaying, kNo, 2},
               {10, 1, kPausedByPlayer, kNo, 0},
               {3000, 199, kPausedByPlayer, kNo, 0},
               {3010, 1, kPlaying, kNo, 0},
               {3025, 1, kPlaying, kNo, 1}}},
        // A stop during a pause: nothing to catch up after it either.
        Story{"StoppedWhilePaused",
              {{0, 0, kPausedByPlayer, kNo, 0},
               {30002, 2000, kPausedByPlayer, 30000, 0},
               {30012, 1, kPlaying, kNo, 0},
               {30027, 1, kPlaying, kNo, 1}}}),
    [](const testing::TestParamInfo<Story>& info) { return std::string(info.param.name); });

using AwayLoopTest = WorldTest;

// The real loop, stopped for 30 s during a rest and again in the middle of a catch-up: each
// stop's burst is dropped, ticks before it are played.
TEST_F(AwayLoopTest, StopsAreNotPlayedWhereverTheLoopWas) {
  InitPlayerShip();
  animation_type = ANIMATION_PAGE_FLIPPING;  // the fake show call runs once per frame
  auto stop_for_30_s = [] {
    NoteContinued(MonotonicNs() + 30000 * kMs);
    game_time += 2000;
  };
  int rests = 0;
  fakes::state().on_rest = [&] {
    if (++rests == 1) {
      stop_for_30_s();
    } else if (rests == 2) {
      game_time += 3;
      // The first rand() of the next pass's first tick: stopped mid-catch-up.
      fakes::state().on_rand = [&] {
        fakes::state().on_rand = nullptr;
        stop_for_30_s();
      };
    } else if (rests == 4) {
      key[KEY_ESC] = 1;
    }
  };
  game_time = 2;
  RunTickLoop();
  // Two ticks, the one the second stop came in and the two pending behind it, each adding
  // two stars; none of the bursts' 4000.
  EXPECT_EQ(starcount, 10);
  EXPECT_EQ(distance, 1);
  EXPECT_EQ(game_time.load(), 0);
  // A frame for each pass that played a tick; the pass that only dropped the first burst had
  // nothing new to show.
  EXPECT_EQ(frame_count.load(), 3);
}

// The real loop: ticks of a stall (here 2 s pending at once after a rest) are all played.
TEST_F(AwayLoopTest, StallOfTheLoopIsCaughtUpInFull) {
  InitPlayerShip();
  int rests = 0;
  fakes::state().on_rest = [&] {
    if (++rests == 1) {
      game_time += 133;
    } else {
      key[KEY_ESC] = 1;
    }
  };
  game_time = 1;
  RunTickLoop();
  EXPECT_EQ(distance, 2);  // 134 ticks: 1, then 2 at tick 101
  EXPECT_EQ(game_time.load(), 0);
}

}  // namespace
