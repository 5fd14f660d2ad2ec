// screen_bench: the real game's start-up, frame rate and memory on an X server, or a bare loop.
// After the game's own loop, its frame is set against its floor on the same screen, whatever
// its size: one frame made and sent to the screen (scaled where the screen is larger than the
// picture), again and again, beside its library calls (recorded with their arguments) replayed
// with nothing of the game around them. The bare loop only copies a 640 x 480 memory bitmap
// to the screen, the copy every frame ends with at that size.
// Usage: screen_bench game SECONDS | screen_bench bare SECONDS; run from the build folder.
#include <allegro.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/draw_calls.h"
#include "game/effects.h"
#include "game/timing.h"
#include "render/frame.h"
#include "render/scale.h"
#include "shell/loop.h"
#include "shell/startup.h"
#include "world/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point process_start = Clock::now();

double Now() { return std::chrono::duration<double>(Clock::now() - process_start).count(); }

// When a library call was first entered and last left, in seconds from the start.
struct Span {
  double begin = -1;
  double end = -1;
  void Enter() {
    if (begin < 0) begin = Now();
  }
  void Leave() { end = Now(); }
  bool Seen() const { return begin >= 0; }
};

Span mode_set, sound_install, pictures, song_and_effects, music_start, first_frame;
constexpr double kSettleSecondsReplay = 0.5;
std::atomic<long> frames_presented{0};

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Start-up's steps are timed from the library calls that bound them: these definitions take
// the place of the library's for every call the game makes, and pass each call on.
int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
  static auto real = Real<int (*)(int, int, int, int, int)>("set_gfx_mode");
  if (card == GFX_TEXT) return real(card, w, h, v_w, v_h);
  mode_set.Enter();
  int result = real(card, w, h, v_w, v_h);
  mode_set.Leave();
  return result;
}

int install_sound(int digi, int midi, AL_CONST char* cfg_path) {
  static auto real = Real<int (*)(int, int, const char*)>("install_sound");
  sound_install.Enter();
  int result = real(digi, midi, cfg_path);
  sound_install.Leave();
  return result;
}

BITMAP* load_bitmap(AL_CONST char* filename, RGB* pal) {
  static auto real = Real<BITMAP* (*)(const char*, RGB*)>("load_bitmap");
  pictures.Enter();
  BITMAP* result = real(filename, pal);
  pictures.Leave();
  return result;
}

MIDI* load_midi(AL_CONST char* filename) {
  static auto real = Real<MIDI* (*)(const char*)>("load_midi");
  song_and_effects.Enter();
  MIDI* result = real(filename);
  song_and_effects.Leave();
  return result;
}

SAMPLE* load_wav(AL_CONST char* filename) {
  static auto real = Real<SAMPLE* (*)(const char*)>("load_wav");
  song_and_effects.Enter();
  SAMPLE* result = real(filename);
  song_and_effects.Leave();
  return result;
}

// The software synthesiser reads the song's instrument patches when the music starts.
int play_looped_midi(MIDI* midi, int loop_start, int loop_end) {
  static auto real = Real<int (*)(MIDI*, int, int)>("play_looped_midi");
  music_start.Enter();
  int result = real(midi, loop_start, loop_end);
  music_start.Leave();
  return result;
}

namespace {

std::vector<DrawCall> recorded_frame;

// In the back-buffer mode a frame reaches the screen in exactly one copy to it (of the back
// buffer, or of the scaled picture), so counting those counts frames presented; the bare
// loop's copies are counted the same way.
void CountFrame(BITMAP*, BITMAP* dest, int, int) {
  if (dest != screen) return;
  if (!first_frame.Seen()) {
    first_frame.Enter();
    first_frame.Leave();
  }
  frames_presented.fetch_add(1);
}

// Draw holds the screen from its first call to its last; so does the replay.
void ReplayFrame() {
  acquire_screen();
  Replay(recorded_frame);
  release_screen();
}

// Runs `frame` for the given seconds after a settling half second; frames per second.
template <typename Frame>
double Rate(int seconds, Frame frame) {
  double settle_until = Now() + kSettleSecondsReplay;
  while (Now() < settle_until) frame();
  long frames = 0;
  double window_start = Now();
  double window_end = window_start + seconds;
  for (; Now() < window_end; frames++) frame();
  return frames / (Now() - window_start);
}

constexpr double kSettleSeconds = 1.5;  // past the first readout, which covers start-up

void Line(const std::string& label, const std::string& value) {
  std::printf("%-46s %s\n", label.c_str(), value.c_str());
}

std::string Format(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Millis(double seconds) { return Format("%.1f ms", seconds * 1e3); }

std::string Between(const Span& from, double from_time, const Span& to, double to_time) {
  if (!from.Seen() || !to.Seen()) return "not reached";
  return Millis(to_time - from_time);
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Waits for the first frame, lets the first readout pass, then samples the game's own FPS
// readout once a second and asks the loop to end.
struct Sampler {
  int seconds;
  std::vector<int> readouts;
  long window_frames = 0;
  double window_seconds = 0;

  void operator()() {
    while (!first_frame.Seen()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    long frames_before = frames_presented.load();
    double window_start = Now();
    for (int i = 0; i < seconds; i++) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      readouts.push_back(FPS.load());
    }
    window_frames = frames_presented.load() - frames_before;
    window_seconds = Now() - window_start;
    close_requested.store(true);
  }
};

// On a desktop the game sends its picture itself (send_picture), not through a library copy
// to the screen: each send is a frame presented too.
void (*game_send_picture)(BITMAP*) = nullptr;
void CountedSend(BITMAP* picture) {
  game_send_picture(picture);
  CountFrame(nullptr, screen, 0, 0);
}

int RunGame(int seconds) {
  after_blit = CountFrame;
  double started = Now();
  if (!StartUp()) return 1;
  if (send_picture != nullptr) {
    game_send_picture = send_picture;
    send_picture = CountedSend;
  }
  double started_up = Now();
  int ticks_waiting = game_time.load();

  Sampler sampler{seconds, {}, 0, 0};
  std::thread sampling([&sampler] { sampler(); });
  RunTickLoop();
  sampling.join();
  // The game's bitmaps and screen still stand: its last world is drawn on them again.
  after_blit = nullptr;
  StartRecording(s);
  Draw();
  recorded_frame = StopRecording();
  const double presented_fps = Rate(seconds, Draw);
  const double replay_fps = Rate(seconds, ReplayFrame);
  ShutDown();

  const std::vector<int>& readouts = sampler.readouts;
  if (readouts.empty()) return 1;
  double mean = std::accumulate(readouts.begin(), readouts.end(), 0.0) / readouts.size();
  int low = *std::min_element(readouts.begin(), readouts.end());
  int high = *std::max_element(readouts.begin(), readouts.end());

  std::printf("== Start-up of the real game (StartUp, then the loop's first pass)\n");
  Line("start-up: sound drivers", sound_ready
                                      ? std::string(digi_driver->name) + " / " + midi_driver->name
                                      : std::string("none: silent"));
  Line("start-up: start to first frame on screen", Millis(first_frame.end - started));
  Line("start-up:   library, timer, keyboard", Millis(mode_set.begin - started));
  Line("start-up:   mode set, " + std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) +
           " 16-bit window",
       Millis(mode_set.end - mode_set.begin));
  Line("start-up:   back buffer and video pages",
       Between(mode_set, mode_set.end, sound_install, sound_install.begin));
  Line("start-up:   sound install",
       Between(sound_install, sound_install.begin, sound_install, sound_install.end));
  Line("start-up:   pictures loaded (3 files)",
       Between(pictures, pictures.begin, pictures, pictures.end));
  Line("start-up:   explosion frames (64)",
       Between(pictures, pictures.end, song_and_effects, song_and_effects.begin));
  Line("start-up:   song and effects loaded (4 files)",
       Between(song_and_effects, song_and_effects.begin, song_and_effects, song_and_effects.end));
  Line("start-up:   music start (instrument patches)",
       music_start.Seen() ? Millis(music_start.end - music_start.begin)
                          : std::string("not called: no sound"));
  Line("start-up:   first pass: " + std::to_string(ticks_waiting) + " ticks + first Draw",
       Millis(first_frame.end - started_up));
  std::printf("== The real game under X (StartUp, RunTickLoop, ShutDown)\n");
  Line("x: game frame rate, FPS readout",
       Format("%.0f frames/s", mean) + " (mean of " + std::to_string(readouts.size()) +
           " readouts, " + std::to_string(low) + ".." + std::to_string(high) + ")");
  const PictureArea area = FitPicture(SCREEN_W, SCREEN_H);
  Line("x: screen, picture", std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + ", " +
                                 std::to_string(area.w) + "x" + std::to_string(area.h) + "+" +
                                 std::to_string(area.x) + "+" + std::to_string(area.y));
  double game_fps = sampler.window_frames / sampler.window_seconds;
  Line("x: game frames sent to the screen", Format("%.1f frames/s", game_fps));
  Line("x: frame made and sent (scaled where larger)",
       Format("%.0f frames/s", presented_fps) + Format(" (%.1f us)", 1e6 / presented_fps));
  Line("x: replay of its " + std::to_string(recorded_frame.size()) + " library calls",
       Format("%.0f frames/s", replay_fps) + Format(" (%.1f us)", 1e6 / replay_fps));
  Line("x: frame made and sent / replay (time)", Format("%.2f", replay_fps / presented_fps));
  Line("memory: peak resident, this run of the game", std::to_string(PeakResidentKiB()) + " KiB");
  return 0;
}

int RunBare(int seconds) {
  after_blit = CountFrame;
  if (allegro_init() != 0) return 1;
  set_color_depth(16);
  if (set_gfx_mode(GFX_AUTODETECT, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
    std::fprintf(stderr, "screen_bench: cannot set 640x480 16-bit: %s\n", allegro_error);
    return 1;
  }
  BITMAP* picture = create_bitmap(SCREEN_W, SCREEN_H);
  clear_to_color(picture, makecol(40, 80, 160));
  double settle_until = Now() + kSettleSeconds;
  while (Now() < settle_until) blit(picture, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  long frames_before = frames_presented.load();
  double window_start = Now();
  double window_end = window_start + seconds;
  while (Now() < window_end) blit(picture, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  double frames = frames_presented.load() - frames_before;
  Line("x: bare loop, blit 640x480 memory -> screen",
       Format("%.0f frames/s", frames / (Now() - window_start)));
  destroy_bitmap(picture);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (argc > 1 && std::strcmp(argv[1], "game") == 0) return RunGame(seconds);
  if (argc > 1 && std::strcmp(argv[1], "bare") == 0) return RunBare(seconds);
  std::fprintf(stderr, "usage: screen_bench game|bare SECONDS (from the build folder)\n");
  return 2;
}
END_OF_MAIN()
