// reset_test: ResetGameState puts back every global the game library defines, and every
// variable one of its files keeps to itself, found from the library's own symbol table, so that
// one added later is checked without anyone listing it.
#include "shell/reset.h"

#include <allegro.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/pause.h"
#include "game/ship.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/away.h"
#include "shell/loop.h"
#include "support/headless.h"
#include "support/key_buffer.h"
#include "support/stand_ins.h"
#include "world/tables.h"

namespace {

// What start-up makes once per run and the reset leaves alone, by its contract.
const std::set<std::string> kMadeOncePerRun = {
    "ship",         "asteroid",         "bg",          "bgm",       "laserbeep",
    "hitpow",       "explode",          "s",           "page1",     "page2",
    "page3",        "animation_type",   "sound_ready", "explosion", "scaled",
    "send_picture", "_bg_man_pthreads",
};

// What a file keeps to itself for the machine's sake, which a new game starts with as the last
// one left it: the open window's connection and image, the colour table, the stretch's rows and
// column maps, whether it needs its picture again, the pads found, the quit signal's handler.
const std::set<std::string> kFileLocalMadeOncePerRun = {
    "_ZL3own",
    "_ZL6visual",
    "_ZL5depth",
    "_ZL7context",
    "_ZL5image",
    "_ZL11shm_segment",
    "_ZL12image_in_shm",
    "_ZL11put_pending",
    "_ZL15completion_type",
    "_ZL10image_area",
    "_ZL14source_columns",
    "_ZL11column_runs",
    "_ZL13converted_row",
    "_ZL13stretched_row",
    "_ZL8pixel_of",
    "_ZL11same_pixels",
    "_ZL16library_redrawer",
    "_ZL14attach_refused",
    "_ZL8window_w",
    "_ZL8window_h",
    "_ZL5stale",
    "_ZL4pads",
    "_ZL12devices_seen",
    "_ZL9next_look",
    "_ZL12quit_handler",
    "_ZZ12ScalePictureP6BITMAPS0_E7columns",
    "_ZZ12ScalePictureP6BITMAPS0_E16columns_for_from",
};

struct Global {
  void* address;
  std::vector<unsigned char> at_start;
  bool file_local;
};

// Every variable the game library defines, by name, with its bytes as the process started.
std::map<std::string, Global> globals;
const char* library_path = nullptr;

struct Symbol {
  unsigned long value;
  size_t size;
  char type;
};

// The defined data and bss symbols of an archive or executable, as nm lists them; a name
// defined more than once (file-local variables of the same name) is listed once per definition.
std::multimap<std::string, Symbol> DataSymbols(const std::string& file) {
  std::multimap<std::string, Symbol> symbols;
  const std::string command = "nm --defined-only --print-size " + file;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char value[64], size[64], type[8], name[400];
    if (std::sscanf(line, "%63s %63s %7s %399s", value, size, type, name) != 4) continue;
    if (std::strchr("BDbd", type[0]) == nullptr || type[1] != '\0') continue;
    // Names the compiler makes (a sanitizer's markers, a local static's guard) are no state.
    if (std::strncmp(name, "__", 2) == 0 || std::strncmp(name, "_ZGV", 4) == 0) continue;
    symbols.insert(
        {name, {std::strtoul(value, nullptr, 16), std::strtoul(size, nullptr, 16), type[0]}});
  }
  pclose(pipe);
  return symbols;
}

const unsigned char* At(void* address) { return static_cast<const unsigned char*>(address); }

// The library's file-local variables, found in this executable, which links them: each name
// the library defines once, at its place in this executable (where the linker put it, moved
// by where the executable is loaded, measured on an exported global).
bool AddFileLocals(const std::multimap<std::string, Symbol>& library) {
  // By its own path: "/proc/self/exe" would be nm itself, once nm opens it.
  char executable[4096] = {};
  if (readlink("/proc/self/exe", executable, sizeof executable - 1) <= 0) return false;
  const std::multimap<std::string, Symbol> here = DataSymbols(executable);
  const auto score_here = here.find("score");
  void* score_address = dlsym(RTLD_DEFAULT, "score");
  if (score_here == here.end() || here.count("score") != 1 || score_address == nullptr) {
    std::fprintf(stderr, "reset_test: cannot place this executable's symbols\n");
    return false;
  }
  const auto load_offset = reinterpret_cast<uintptr_t>(score_address) - score_here->second.value;
  for (const auto& [name, symbol] : library) {
    // A file this test does not link (the file formats) has nothing a game here can move.
    if ((symbol.type != 'b' && symbol.type != 'd') || here.count(name) == 0) continue;
    if (library.count(name) != 1 || here.count(name) != 1) {
      std::fprintf(stderr, "reset_test: the file-local %s is defined more than once\n",
                   name.c_str());
      return false;
    }
    void* address = reinterpret_cast<void*>(load_offset + here.find(name)->second.value);
    globals[name] = {address, std::vector<unsigned char>(At(address), At(address) + symbol.size),
                     true};
  }
  return true;
}

bool Changed(const Global& global) {
  return std::memcmp(global.address, global.at_start.data(), global.at_start.size()) != 0;
}

// The game's keyboard buffer holds a key, the samples play nowhere, frames are shown nowhere.
bool ends_loop_at_rest = false;

}  // namespace

int play_sample(AL_CONST SAMPLE*, int, int, int, int) { return 0; }
int show_video_bitmap(BITMAP*) { return 0; }
void rest(unsigned int) {
  if (ends_loop_at_rest) close_requested = true;
}

namespace {

// Plays enough of a game to move every variable a game moves: steering and firing, a pad's
// button read, a hit that scores, the ship lost just after a shot, a frame on the second page,
// the loop stopped by a close request, ticks and frames counted by the timer callbacks, the
// window's focus lost and a pause key pressed.
void PlayAGame() {
  std::srand(7);
  key_buffer::holds_key = true;
  InitPlayerShip();
  for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_LSHIFT}) key[k] = 1;
  AddObject(testworld::Asteroid(player->x + 10, player->y - 60, 0));
  for (int t = 0; t < 300; t++) SimulateTick();
  while (lasertimer != 0) SimulateTick();
  player->shields = 1;
  AddObject(testworld::Asteroid(player->x, player->y, 0));
  SimulateTick();
  animation_type = ANIMATION_PAGE_FLIPPING;
  Draw();
  animation_type = ANIMATION_BACK_BUFFER;
  window_focused = false;
  pause_key_presses = 1;
  game_timer();
  ends_loop_at_rest = true;
  RunTickLoop();
  // As the shell leaves them after reading a pad with its fire button down (the loop above
  // found no pad here).
  pad_held.fire = true;
  pad_pressed = pad_connected = true;
  pause_key_presses = 1;  // a press that came after the last pass
  frame_count.fetch_add(1);
  fps_timer();
  game_timer();
  frame_count.fetch_add(1);
}

TEST(ResetTest, EveryGlobalAGameMovesIsPutBackAsTheProgramStarted) {
  ASSERT_FALSE(globals.empty()) << "no variables found in " << library_path;
  testworld::MakeStandInAssets();
  testworld::MakeStandInSurfaces(true);
  ASSERT_TRUE(generate_explosions());
  PlayAGame();
  ASSERT_TRUE(DEAD) << "the game played must lose the ship";

  // A variable the game did not move cannot show whether the reset covers it.
  // (A file-local variable of the machine's that a headless game never reaches, such as the
  // window's, is not asked to move.)
  std::vector<std::string> unmoved;
  for (const auto& [name, global] : globals) {
    if (global.file_local || kMadeOncePerRun.count(name) != 0) continue;
    if (!Changed(global)) unmoved.push_back(name);
  }
  EXPECT_TRUE(unmoved.empty()) << "PlayAGame never changes " << testing::PrintToString(unmoved)
                               << "; make it move them, or the reset is not tested for them";

  ResetGameState();
  std::vector<std::string> left;
  for (const auto& [name, global] : globals) {
    if (kMadeOncePerRun.count(name) != 0 || kFileLocalMadeOncePerRun.count(name) != 0) continue;
    if (Changed(global)) left.push_back(name);
  }
  EXPECT_TRUE(left.empty()) << "ResetGameState leaves " << testing::PrintToString(left)
                            << " as the game left them";
  for (int k = 0; k < KEY_MAX; k++) EXPECT_EQ(key[k], 0) << "key " << k;

  for (BITMAP*& frame : explosion) {
    destroy_bitmap(frame);
    frame = nullptr;
  }
  testworld::ReleaseStandIns();
}

}  // namespace

// The bytes are taken before anything of the game has run, as the program starts with them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: reset_test GAME_LIBRARY.a\n");
    return 2;
  }
  library_path = argv[1];
  const std::multimap<std::string, Symbol> library = DataSymbols(library_path);
  for (const auto& [name, symbol] : library) {
    if (symbol.type != 'B' && symbol.type != 'D') continue;
    void* address = dlsym(RTLD_DEFAULT, name.c_str());
    if (address == nullptr) {
      std::fprintf(stderr, "reset_test: %s is not exported; link with ENABLE_EXPORTS\n",
                   name.c_str());
      return 1;
    }
    globals[name] = {address, std::vector<unsigned char>(At(address), At(address) + symbol.size),
                     false};
  }
  if (!AddFileLocals(library)) return 1;
  if (!StartLibraryHeadless("reset_test")) return 1;
  return RUN_ALL_TESTS();
}
