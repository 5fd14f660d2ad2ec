// real_timer_test: the real tick loop against the library's timer thread: no tick lost or run
// twice, whole frame counts published, and a held-up loop catching up before it draws; and the
// library's background work on the game's own thread.
#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "game/assets.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/tick.h"
#include "game/timing.h"
#include "platform/background_thread.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/loop.h"
#include "shell/reset.h"
#include "support/key_buffer.h"
#include "support/stand_ins.h"
#include "world/tables.h"

// How the loop is observed without copying it: the real RunTickLoop runs, and two library
// calls it makes are watched (C linkage wins over the shared library): keypressed()
// (support/key_buffer.h), made exactly once per simulated tick while the ship lives, and
// show_video_bitmap(), replaced here, made
// exactly once per frame in page-flipping mode. The pages are memory bitmaps, so Draw
// composes every frame for real; only the hand-over to the display is skipped.
//
// The stall is real time on the main thread inside a frame's presentation, while the
// library's timer thread keeps producing ticks, as when the window is not drawn. Stopping
// the whole process (SIGSTOP) would stop the timer thread as well and nothing would pile up.

namespace {

using Clock = std::chrono::steady_clock;

// Counted on the timer thread, in the same callback that produces the tick, so the
// identity below is exact rather than a comparison of two timers' phases.
std::atomic<long> produced{0};
std::atomic<long> published_total{0};
std::atomic<int> fps_runs{0};

void ProduceTick() {
  produced.fetch_add(1);
  game_timer();
}

void PublishFps() {
  fps_timer();
  published_total.fetch_add(FPS.load());
  fps_runs.fetch_add(1);
}

// Main thread only: what the loop did, in order ('T' a tick simulated, 'F' a frame shown).
std::vector<char> events;
long ticks_simulated = 0;
long frames_shown = 0;
std::function<void()> on_frame;

}  // namespace

int show_video_bitmap(BITMAP*) {
  frames_shown++;
  events.push_back('F');
  if (on_frame) on_frame();
  return 0;
}

namespace {

constexpr unsigned kSeed = 20261212;
constexpr double kDeadlineSeconds = 60;

// A fresh world as start-up leaves it, with the random source seeded the same each time.
// The ship cannot be worn down, so every tick passes the keyboard gate and is counted.
void ResetWorld() {
  ResetGameState();
  produced = 0;
  published_total = 0;
  fps_runs = 0;
  events.clear();
  ticks_simulated = 0;
  frames_shown = 0;
  key_buffer::holds_key = false;
  key_buffer::on_look = [] {
    ticks_simulated++;
    events.push_back('T');
  };
  std::srand(kSeed);
  InitPlayerShip();
  player->shields = 1000000;
}

// Runs the real loop with the real timer until `done` holds after a frame (or the deadline
// passes: a hang, not a slow machine), then stops the timers.
bool RunLoopUntil(const std::function<bool()>& done) {
  const Clock::time_point start = Clock::now();
  bool timed_out = false;
  on_frame = [&] {
    if (done()) close_requested = true;
    if (std::chrono::duration<double>(Clock::now() - start).count() > kDeadlineSeconds) {
      timed_out = true;
      close_requested = true;
    }
  };
  install_int(ProduceTick, TICK_MS);
  install_int(PublishFps, 1000);
  RunTickLoop();
  remove_int(ProduceTick);
  remove_int(PublishFps);
  on_frame = nullptr;
  // A callback already under way when its timer was removed finishes within a period.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * TICK_MS));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "ran %.2f s: %ld ticks produced (%.0f at 15 ms), %ld simulated, %d pending;"
      " %ld frames, %d frame-rate publications\n",
      seconds, produced.load(), seconds * 1000 / TICK_MS, ticks_simulated, game_time.load(),
      frames_shown, fps_runs.load());
  return !timed_out;
}

// What a tick count must have left in the world: distance and the background's slide.
void ExpectWorldAfter(long ticks) {
  ASSERT_LT(ticks, 1761) << "the background has wrapped; bgx no longer tells the ticks";
  EXPECT_EQ(distance, (ticks + 99) / 100);
  EXPECT_EQ(bgx, BG_START_Y + 0.5f * static_cast<float>(ticks));
}

TEST(RealTimerTest, EveryProducedTickIsSimulatedOnceOrStillPending) {
  ResetWorld();
  ASSERT_TRUE(RunLoopUntil([] { return produced.load() >= 200 && fps_runs.load() >= 2; }));
  EXPECT_EQ(ticks_simulated + game_time.load(), produced.load());
  ExpectWorldAfter(ticks_simulated);
  // Every frame is counted once: in a publication or in the count since the last one.
  EXPECT_EQ(published_total.load() + frame_count.load(), frames_shown);
}

// The world as far as the catch-up can change it.
struct Snapshot {
  std::vector<int> objects;
  std::vector<int> stars;
  float bgx;
  int distance;
};

Snapshot Take() {
  Snapshot shot{{}, {}, bgx, distance};
  for (int i = 0; i < objectcount; i++) {
    const CGameObject& r = objects[i];
    shot.objects.insert(shot.objects.end(), {r.type, r.state, r.x, r.y, r.counter, r.shields});
  }
  for (int i = 0; i < starcount; i++) {
    shot.stars.insert(shot.stars.end(), {starfield[i].x, starfield[i].y, starfield[i].width});
  }
  return shot;
}

TEST(RealTimerTest, HeldUpLoopSimulatesTheMissedTicksInOrderBeforeItDraws) {
  ResetWorld();
  constexpr int kMissed = 100;  // 1.5 s of ticks
  size_t stall_end = 0;         // events index just after the held-up frame
  long ticks_before_stall = 0;
  int pending_after_stall = 0;
  auto hold_up = [&] {
    // Held at least 1.5 s, and on until the timer has delivered the hundred ticks.
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kMissed * TICK_MS));
    while (game_time.load() < kMissed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pending_after_stall = game_time.load();
    std::printf("held up %.2f s with %d ticks pending\n",
                std::chrono::duration<double>(Clock::now() - start).count(), pending_after_stall);
    stall_end = events.size();
    ticks_before_stall = ticks_simulated;
  };
  ASSERT_TRUE(RunLoopUntil([&] {
    if (stall_end == 0 && ticks_simulated >= 20) hold_up();
    return stall_end != 0 && ticks_simulated > ticks_before_stall + pending_after_stall + 20;
  }));
  ASSERT_NE(stall_end, 0u);

  // The pass after the stall: every pending tick back to back, then one frame.
  size_t next = stall_end;
  while (next < events.size() && events[next] == 'T') next++;
  const long caught_up = static_cast<long>(next - stall_end);
  std::printf("the pass after the stall simulated %ld ticks, then drew\n", caught_up);
  EXPECT_GE(caught_up, pending_after_stall);
  ASSERT_LT(next, events.size());
  EXPECT_EQ(events[next], 'F');
  // And the game goes on, ticking and drawing.
  long ticks_after = 0, frames_after = 0;
  for (size_t k = next + 1; k < events.size(); k++)
    (events[k] == 'T' ? ticks_after : frames_after)++;
  EXPECT_GT(ticks_after, 0);
  EXPECT_GT(frames_after, 0);

  EXPECT_EQ(ticks_simulated + game_time.load(), produced.load());
  ExpectWorldAfter(ticks_simulated);

  // The ticks run in the catch-up are the ones that were missed, in order: the world is
  // exactly what the same number of ticks from the same seed gives with no loop at all.
  const Snapshot after_stall = Take();
  const long ticks = ticks_simulated;
  ResetWorld();
  for (long t = 0; t < ticks; t++) SimulateTick();
  const Snapshot replayed = Take();
  EXPECT_EQ(after_stall.objects, replayed.objects);
  EXPECT_EQ(after_stall.stars, replayed.stars);
  EXPECT_EQ(after_stall.bgx, replayed.bgx);
  EXPECT_EQ(after_stall.distance, replayed.distance);
}

// The library's background work runs on the game's own thread (the library takes it by name):
// in rounds, none while the library's "interrupts" are switched off, as the game's pause
// holds it, and again once they are back on.
std::atomic<int> rounds{0};
void CountRound(int) { rounds.fetch_add(1); }

bool RoundsReach(int count) {
  const Clock::time_point start = Clock::now();
  while (rounds.load() < count) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > kDeadlineSeconds) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(BackgroundThreadTest, RoundsRunUnlessSwitchedOffAndGoOnAfter) {
  ASSERT_TRUE(BackgroundThreadIsOurs());
  ASSERT_EQ(_unix_bg_man->register_func(CountRound), 0);
  EXPECT_TRUE(RoundsReach(3)) << "no rounds";
  // Switching off waits for a round under way, so none can start after it.
  _unix_bg_man->disable_interrupts();
  const int held_at = rounds.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(rounds.load(), held_at) << "a round ran while switched off";
  _unix_bg_man->enable_interrupts();
  EXPECT_TRUE(RoundsReach(held_at + 3)) << "no rounds after switching on again";
  EXPECT_EQ(_unix_bg_man->unregister_func(CountRound), 0);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (allegro_init() != 0) {
    std::fprintf(stderr, "real_timer_test: the library needs a display (is DISPLAY set?)\n");
    return 1;
  }
  if (install_timer() != 0) {
    std::fprintf(stderr, "real_timer_test: the timer did not start\n");
    return 1;
  }
  set_color_depth(16);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    std::fprintf(stderr, "real_timer_test: no 640x480 16-bit mode: %s\n", allegro_error);
    return 1;
  }
  // Pictures made after the mode is set, in the screen's pixel layout, as the game's are.
  testworld::MakeStandInAssets();
  testworld::MakeStandInSurfaces(false);
  animation_type = ANIMATION_PAGE_FLIPPING;
  if (!generate_explosions()) return 1;
  const int result = RUN_ALL_TESTS();
  for (BITMAP* frame : explosion) destroy_bitmap(frame);
  testworld::ReleaseStandIns();
  return result;
}
