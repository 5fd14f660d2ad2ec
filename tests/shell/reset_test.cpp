// reset_test: ResetGameState puts back every global the game library defines, found from the
// library's own symbol table, so that a global added later is checked without anyone listing it.
#include <allegro.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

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
#include "shell/game_state.h"
#include "shell/loop.h"
#include "support/headless.h"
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

struct Global {
  void* address;
  std::vector<unsigned char> at_start;
};

// Every variable the game library defines, by name, with its bytes as the process started.
std::map<std::string, Global> globals;
const char* library_path = nullptr;

// The library's defined data and bss symbols with their sizes, as nm lists them.
std::map<std::string, size_t> DataSymbols(const char* library) {
  std::map<std::string, size_t> symbols;
  const std::string command = std::string("nm --defined-only --print-size ") + library;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char value[64], size[64], type[8], name[400];
    if (std::sscanf(line, "%63s %63s %7s %399s", value, size, type, name) != 4) continue;
    if (std::strcmp(type, "B") != 0 && std::strcmp(type, "D") != 0) continue;
    // Names the compiler makes (a sanitizer's markers) are reserved: "__" first.
    if (std::strncmp(name, "__", 2) == 0) continue;
    symbols[name] = std::strtoul(size, nullptr, 16);
  }
  pclose(pipe);
  return symbols;
}

bool Changed(const Global& global) {
  return std::memcmp(global.address, global.at_start.data(), global.at_start.size()) != 0;
}

// The game's keyboard buffer holds a key, the samples play nowhere, frames are shown nowhere.
bool ends_loop_at_rest = false;

}  // namespace

int keypressed(void) { return 1; }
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
  std::vector<std::string> unmoved;
  for (const auto& [name, global] : globals) {
    if (kMadeOncePerRun.count(name) == 0 && !Changed(global)) unmoved.push_back(name);
  }
  EXPECT_TRUE(unmoved.empty()) << "PlayAGame never changes " << testing::PrintToString(unmoved)
                               << "; make it move them, or the reset is not tested for them";

  ResetGameState();
  std::vector<std::string> left;
  for (const auto& [name, global] : globals) {
    if (kMadeOncePerRun.count(name) == 0 && Changed(global)) left.push_back(name);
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
  for (const auto& [name, size] : DataSymbols(library_path)) {
    void* address = dlsym(RTLD_DEFAULT, name.c_str());
    if (address == nullptr) {
      std::fprintf(stderr, "reset_test: %s is not exported; link with ENABLE_EXPORTS\n",
                   name.c_str());
      return 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(address);
    globals[name] = {address, std::vector<unsigned char>(bytes, bytes + size)};
  }
  if (!StartLibraryHeadless("reset_test")) return 1;
  return RUN_ALL_TESTS();
}
