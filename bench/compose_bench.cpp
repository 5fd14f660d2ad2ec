// compose_bench: headless figures for frame composition, the tick and the pads' reading. A
// frame is set against its floor: the very library calls one Draw makes, recorded and
// replayed with nothing of the game around them. All are measured in one run, so each ratio
// compares figures taken under the same load.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/draw_calls.h"
#include "bench/scene.h"
#include "game/assets.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/tick.h"
#include "platform/pads.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/loading.h"
#include "support/headless.h"
#include "world/screen.h"
#include "world/tables.h"

namespace {

constexpr size_t kSurfaceBytes = SCREEN_WIDTH * SCREEN_HEIGHT * 2;  // one 16-bit 640 x 480 surface
constexpr double kTickSeconds = 0.015;
constexpr int kTicksPerBatch = 20;  // short enough that the scene stays what it was built as

// SCREEN_W and SCREEN_H read the graphics driver; headless there is none, so this one only
// tells the frame the screen's size.
GFX_DRIVER screen_size_driver;

bool StartHeadless() {
  if (!StartLibraryHeadless("compose_bench")) return false;
  screen_size_driver.w = SCREEN_WIDTH;
  screen_size_driver.h = SCREEN_HEIGHT;
  gfx_driver = &screen_size_driver;
  screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  s = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  if (!LoadBitmaps()) {
    std::fprintf(stderr, "compose_bench: run it from the build folder, beside the assets\n");
    return false;
  }
  // Only an exploding record would show them, but the frame expects them to exist.
  generate_explosions();
  animation_type = ANIMATION_BACK_BUFFER;
  return true;
}

const SceneShape kTypical{kTypicalStars, kTypicalAsteroids, kTypicalLasers, SCREEN_HEIGHT, false};
// Nearly full tables: the ship, 1023 asteroids kept above the ship's rows for the batch so
// it lives (and every asteroid keeps testing it), 100 lasers that miss, 300 stars.
const SceneShape kFull{MAX_STARS, MAX_OBJECTS - 1, MAX_LASERS, 300, true};

void Compose(benchmark::State& state) {
  BuildScene(kTypical);
  for (auto _ : state) Draw();
}

// The calls one Draw of the typical scene makes, and the parts of the frame they fall into.
std::vector<DrawCall> frame_calls;

struct Part {
  const char* name;
  std::function<bool(const DrawCall&)> holds;
  std::vector<DrawCall> calls;
};

std::vector<Part> parts = {
    {"clears", [](const DrawCall& c) { return c.kind == DrawCallKind::kClear; }, {}},
    {"background blit",
     [](const DrawCall& c) { return c.kind == DrawCallKind::kBlit && c.source == bg; },
     {}},
    {"sprites", [](const DrawCall& c) { return c.kind == DrawCallKind::kMaskedBlit; }, {}},
    {"rectangles", [](const DrawCall& c) { return c.kind == DrawCallKind::kRectfill; }, {}},
    {"text", [](const DrawCall& c) { return c.kind == DrawCallKind::kText; }, {}},
    {"present",
     [](const DrawCall& c) { return c.kind == DrawCallKind::kBlit && c.dest == screen; },
     {}},
};

void RecordFrame() {
  BuildScene(kTypical);
  StartRecording(s);
  Draw();
  frame_calls = StopRecording();
  for (Part& part : parts) {
    for (const DrawCall& call : frame_calls) {
      if (part.holds(call)) part.calls.push_back(call);
    }
  }
}

void ReplayCalls(benchmark::State& state, const std::vector<DrawCall>* calls) {
  BuildScene(kTypical);
  for (auto _ : state) Replay(*calls);
}

std::vector<unsigned char> fill_target(kSurfaceBytes, 2);

// A plain fill of one surface's bytes, beside the library's clear of the same surface.
void Fill(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(fill_target.data(), 0, fill_target.size());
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

// The loop's reading of the pads at the top of every pass, between two looks at the devices.
void PadPass(benchmark::State& state) {
  PollPads();
  for (auto _ : state) PollPads();
}

// A look at the devices, as the first pass makes and every pass a second after the last look.
void PadLook(benchmark::State& state) {
  for (auto _ : state) {
    StopPads();
    PollPads();
  }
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

void Line(const std::string& label, const std::string& value) {
  std::printf("%-46s %s\n", label.c_str(), value.c_str());
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Micros(double seconds) { return Format("%.1f us", seconds * 1e6); }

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
  RecordFrame();

  benchmark::RegisterBenchmark("compose", Compose)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("replay", ReplayCalls, &frame_calls)->Unit(benchmark::kNanosecond);
  for (const Part& part : parts) {
    benchmark::RegisterBenchmark((std::string("replay ") + part.name).c_str(), ReplayCalls,
                                 &part.calls)
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("memset", Fill)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("tick_typical", Ticks, kTypical)
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("tick_full", Ticks, kFull)
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("pad_pass", PadPass)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("pad_look", PadLook)->Unit(benchmark::kNanosecond);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  double frame_seconds = collector.Median("compose");
  double replay_seconds = collector.Median("replay");
  double fill_seconds = collector.Median("memset");
  double tick_typical = collector.Median("tick_typical") / kTicksPerBatch;
  double tick_full = collector.Median("tick_full") / kTicksPerBatch;

  std::printf(
      "== Frame composition: Draw, mode 0, into memory; %d stars, %d asteroids, %d "
      "lasers, ship, status; background wholly in view\n",
      kTypicalStars, kTypicalAsteroids, kTypicalLasers);
  Line("compose: Draw",
       Format("%.0f frames/s", 1 / frame_seconds) + "  (" + Micros(frame_seconds) + " a frame)");
  Line("compose: replay of its " + std::to_string(frame_calls.size()) + " library calls",
       Format("%.0f frames/s", 1 / replay_seconds) + "  (" + Micros(replay_seconds) + " a frame)");
  Line("compose: Draw / replay (time)", Format("%.2f", frame_seconds / replay_seconds) +
                                            "; the game's own code " +
                                            Micros(frame_seconds - replay_seconds) + " a frame");
  double parts_seconds = 0;
  for (const Part& part : parts) {
    double seconds = collector.Median(std::string("replay ") + part.name);
    parts_seconds += seconds;
    std::string value = Micros(seconds) + "  (" + std::to_string(part.calls.size()) + " calls)";
    if (part.calls.size() > 0 && part.calls[0].kind == DrawCallKind::kClear) {
      value += "; memset of the same bytes " +
               Micros(fill_seconds * static_cast<double>(part.calls.size()));
    }
    Line(std::string("compose:   ") + part.name, value);
  }
  Line("compose:   the parts together", Micros(parts_seconds));

  std::printf(
      "== Simulation: SimulateTick, real rand(), keys idle, sound off; typical scene as "
      "above, full tables: ship + 1023 asteroids, 100 lasers, 300 stars\n");
  Line("tick: typical scene",
       Format("%.2f us", tick_typical * 1e6) +
           Format(" = %.4f %% of the 15 ms tick", 100 * tick_typical / kTickSeconds));
  Line("tick: full tables",
       Format("%.1f us", tick_full * 1e6) +
           Format(" = %.1f %% of the 15 ms tick", 100 * tick_full / kTickSeconds));
  std::printf("== Pads: PollPads, the loop's reading at the top of every pass; %d pads here\n",
              num_joysticks);
  Line("pads: a pass between looks", Format("%.3f us", collector.Median("pad_pass") * 1e6));
  Line("pads: a look at the devices (first pass, 1/s)", Micros(collector.Median("pad_look")));
  StopPads();
  if (std::getenv("BENCH_LIST_CALLS")) {
    for (const DrawCall& call : frame_calls) std::printf("  %s\n", Describe(call).c_str());
  }
  return 0;
}
