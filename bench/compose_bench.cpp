// compose_bench: headless figures for frame composition, memory bandwidth and the tick.
// All are measured in one run, so each ratio compares figures taken under the same load.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/scene.h"
#include "game/assets.h"
#include "game/loop.h"
#include "game/ship.h"
#include "game/stars.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "world/tables.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kSurfaceBytes = kWidth * kHeight * 2.0;  // one 16-bit 640 x 480 surface
constexpr double kTickSeconds = 0.015;
constexpr int kTicksPerBatch = 20;  // short enough that the scene stays what it was built as

// SCREEN_W and SCREEN_H read the graphics driver; headless there is none, so this one only
// tells the frame the screen's size.
GFX_DRIVER screen_size_driver;

bool StartHeadless() {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "compose_bench: the library did not start headless\n");
    return false;
  }
  set_color_depth(16);
  // The X screen's 5-6-5 layout, set before loading so the pictures convert as in the game.
  _rgb_r_shift_16 = 11;
  _rgb_g_shift_16 = 5;
  _rgb_b_shift_16 = 0;
  screen_size_driver.w = kWidth;
  screen_size_driver.h = kHeight;
  gfx_driver = &screen_size_driver;
  screen = create_bitmap(kWidth, kHeight);
  s = create_bitmap(kWidth, kHeight);
  if (!LoadBitmaps()) {
    std::fprintf(stderr, "compose_bench: run it from the build folder, beside the assets\n");
    return false;
  }
  // Only an exploding record would show them, but the frame expects them to exist.
  generate_explosions();
  animation_type = 0;
  return true;
}

const SceneShape kTypical{kTypicalStars, kTypicalAsteroids, kTypicalLasers, kHeight, false};
// Nearly full tables: the ship, 1023 asteroids kept above the ship's rows for the batch so
// it lives (and every asteroid keeps testing it), 100 lasers that miss, 300 stars.
const SceneShape kFull{MAX_STARS, MAX_OBJECTS - 1, MAX_LASERS, 300, true};

void Compose(benchmark::State& state) {
  BuildScene(kTypical);
  for (auto _ : state) Draw();
}

std::vector<unsigned char> copy_from(static_cast<size_t>(kSurfaceBytes), 1);
std::vector<unsigned char> copy_to(static_cast<size_t>(kSurfaceBytes), 2);

// A plain copy of one surface's bytes between two buffers of the frame's size.
void Copy(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(copy_to.data(), copy_from.data(), copy_to.size());
    benchmark::ClobberMemory();
  }
}

// A plain fill of one surface's bytes: what a clear must at least do.
void Fill(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(copy_to.data(), 0, copy_to.size());
    benchmark::ClobberMemory();
  }
}

// Each iteration restores the scene untimed, then times a batch of ticks.
void Ticks(benchmark::State& state, const SceneShape& shape) {
  BuildScene(shape);
  WorldSnapshot* start = TakeSnapshot();
  for (auto _ : state) {
    RestoreSnapshot(start);
    auto begin = std::chrono::steady_clock::now();
    for (int t = 0; t < kTicksPerBatch; t++) SimulateTick();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(spent.count());
  }
  FreeSnapshot(start);
}

// Keeps every repetition's seconds per iteration, by benchmark name.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      seconds[run.run_name.function_name].push_back(run.GetAdjustedRealTime() * 1e-9);
    }
  }
  // The median repetition: one disturbed repetition on a busy machine does not move it.
  double Median(const std::string& name) {
    std::vector<double> all = seconds[name];
    if (all.empty()) return 0;
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
  }
  std::map<std::string, std::vector<double>> seconds;
};

// The part of the 400 background rows that lands on the 480 screen rows.
int BackgroundRowsInView() {
  int top = static_cast<int>(bgx);
  return std::max(0, std::min(top + BG_HEIGHT, kHeight) - std::max(top, 0));
}

int ClippedArea(int x, int y, int w, int h) {
  int cols = std::min(x + w, kWidth) - std::max(x, 0);
  int rows = std::min(y + h, kHeight) - std::max(y, 0);
  return cols > 0 && rows > 0 ? cols * rows : 0;
}

// Bytes a frame must at least read and write in mode 0 at the typical scene. Stars, lasers
// and the status text are left out: together under 1 % of the total.
struct FrameTraffic {
  double clears, background, sprites, present;
  double Total() const { return clears + background + sprites + present; }
};

FrameTraffic CountFrameTraffic() {
  BuildScene(kTypical);
  FrameTraffic traffic;
  traffic.clears = 2 * kSurfaceBytes;  // the target cleared twice, written only
  traffic.background = 2.0 * BG_WIDTH * BackgroundRowsInView() * 2;  // read and written
  double sprite_pixels = 0;
  for (int i = 0; i < objectcount; i++) {
    const CGameObject& record = objects[i];
    sprite_pixels += ClippedArea(record.x, record.y, record.width, record.height);
  }
  traffic.sprites = 2.0 * sprite_pixels * 2;  // read and written
  traffic.present = 2 * kSurfaceBytes;        // the back buffer read, the screen written
  return traffic;
}

void Line(const char* label, const char* value) { std::printf("%-46s %s\n", label, value); }

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Repetitions interleaved at random across benchmarks, so a busy spell of the machine
  // spreads over all of them and the ratios hold.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
  int arg_count = static_cast<int>(args.size());
  benchmark::Initialize(&arg_count, args.data());
  if (!StartHeadless()) return 1;

  benchmark::RegisterBenchmark("compose", Compose)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("memcpy", Copy)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("memset", Fill)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("tick_typical", Ticks, kTypical)
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("tick_full", Ticks, kFull)
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  double frame_seconds = collector.Median("compose");
  double copy_seconds = collector.Median("memcpy");
  double fill_seconds = collector.Median("memset");
  double tick_typical = collector.Median("tick_typical") / kTicksPerBatch;
  double tick_full = collector.Median("tick_full") / kTicksPerBatch;
  FrameTraffic traffic = CountFrameTraffic();
  // A copy of n bytes reads n and writes n: 2n bytes of traffic.
  double touched_per_second = 2 * kSurfaceBytes / copy_seconds;
  double bound_fps = touched_per_second / traffic.Total();
  double draw_fps = 1 / frame_seconds;
  // The same bytes, each operation at the speed of its plain counterpart: a clear as a
  // memset, a blit as a memcpy of the bytes it copies.
  double per_operation_seconds =
      traffic.clears / 2 / kSurfaceBytes * fill_seconds +
      (traffic.background + traffic.sprites + traffic.present) / 2 / kSurfaceBytes * copy_seconds;
  double per_operation_fps = 1 / per_operation_seconds;

  std::printf(
      "== Frame composition: Draw, mode 0, into memory; %d stars, %d asteroids, %d "
      "lasers, ship, status; background wholly in view\n",
      kTypicalStars, kTypicalAsteroids, kTypicalLasers);
  Line("compose: Draw",
       (Format("%.0f frames/s", draw_fps) + Format("  (%.1f us a frame)", frame_seconds * 1e6))
           .c_str());
  Line("compose: memcpy of 614400 bytes",
       (Format("%.1f GB/s copied", kSurfaceBytes / copy_seconds / 1e9) +
        Format(", %.1f GB/s read + written", touched_per_second / 1e9))
           .c_str());
  Line("compose: memset of 614400 bytes",
       Format("%.1f GB/s written", kSurfaceBytes / fill_seconds / 1e9).c_str());
  Line("compose: bytes a frame must touch",
       (Format("%.0f", traffic.Total()) + Format(" = clears %.0f (2 x written)", traffic.clears) +
        Format(" + background %.0f (read + written)", traffic.background) +
        Format(" + sprites %.0f (read + written)", traffic.sprites) +
        Format(" + present %.0f (read + written)", traffic.present))
           .c_str());
  Line("compose: memory-traffic bound", Format("%.0f frames/s", bound_fps).c_str());
  Line("compose: Draw / bound", Format("%.2f", draw_fps / bound_fps).c_str());
  Line("compose: bound, clears memset, blits memcpy",
       Format("%.0f frames/s", per_operation_fps).c_str());
  Line("compose: Draw / that bound", Format("%.2f", draw_fps / per_operation_fps).c_str());

  std::printf(
      "== Simulation: SimulateTick, real rand(), keys idle, sound off; typical scene as "
      "above, full tables: ship + 1023 asteroids, 100 lasers, 300 stars\n");
  Line("tick: typical scene",
       (Format("%.2f us", tick_typical * 1e6) +
        Format(" = %.4f %% of the 15 ms tick", 100 * tick_typical / kTickSeconds))
           .c_str());
  Line("tick: full tables", (Format("%.1f us", tick_full * 1e6) +
                             Format(" = %.1f %% of the 15 ms tick", 100 * tick_full / kTickSeconds))
                                .c_str());
  return 0;
}
