// startup: start-up in its fixed order, and shutdown.
#include "shell/startup.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/assets.h"
#include "game/effects.h"
#include "game/ship.h"
#include "game/timing.h"
#include "platform/desktop.h"
#include "platform/pads.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/window_picture.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "render/scale.h"
#include "shell/away.h"
#include "shell/loading.h"
#include "shell/loop.h"
#include "world/screen.h"

constexpr int COLOUR_DEPTH = 16;
constexpr int FPS_PERIOD_MS = 1000;
// The X window's name and class; docks match the class to the desktop entry's
// StartupWMClass to show its icon and name.
constexpr const char* WINDOW_NAME = "starshoal";
constexpr const char* WINDOW_CLASS = "org.starshoal.starshoal";

static bool Fail(const char* what) {
  if (allegro_error[0] != '\0') {
    std::fprintf(stderr, "starshoal: %s: %s\n", what, allegro_error);
  } else {
    std::fprintf(stderr, "starshoal: %s\n", what);
  }
  return false;
}

static void OnCloseButton() { close_requested.store(true); }

static void OnQuitSignal() { close_requested.store(true); }

// Start-up goes on loading after the window opens; a tap of Escape in that time is over
// before the loop first looks at key[], so the press itself is remembered.
static void OnKeyEvent(int scancode) {
  if (scancode == KEY_ESC) close_requested.store(true);
}

static bool StartLibrary() {
  NameGameWindow(WINDOW_NAME, WINDOW_CLASS);
  if (allegro_init() != 0) {
    return Fail("cannot open the display (is DISPLAY set to a running X server?)");
  }
  QuitOnSignals(OnQuitSignal);
  WatchForStops();
  if (install_timer() != 0) return Fail("cannot start the timer");
  if (install_keyboard() != 0) return Fail("cannot start the keyboard");
  keyboard_lowlevel_callback = OnKeyEvent;
  return true;
}

// The picture stays 640x480; the window is the desktop's size and shows it scaled
// (render/scale.h), as the library's own full-screen mode would only centre it small, or
// leave the display to stretch it out of shape, and would hold keyboard and pointer.
static bool SetScreenMode() {
  set_window_title("starshoal");
  set_color_depth(COLOUR_DEPTH);
  if (!OpenGameWindow()) return Fail("cannot open a 16-bit window the size of the screen");
  set_close_button_callback(OnCloseButton);
  return true;
}

static bool MakeExplosionFrames() {
  if (generate_explosions()) return true;
  std::fprintf(stderr, "starshoal: out of memory for the explosion frames\n");
  return false;
}

static void ReleaseEverything() {
  FreeSurfaces();
  FreeExplosionFrames();
  ReleaseAssets();
}

// Sound and the timers come between the screen and the loading, in that order, so that
// ticks pile up while the files load, as the first pass expects.
static bool StartEverything() {
  if (!StartLibrary() || !SetScreenMode()) return false;
  if (const char* problem = MakeSurfaces()) return Fail(problem);
  sound_ready = InstallSound();
  // Unchecked: once the timer is installed, install_int fails only with all 16 slots taken.
  install_int(game_timer, TICK_MS);
  install_int(fps_timer, FPS_PERIOD_MS);
  return LoadBitmaps() && MakeExplosionFrames() && LoadSounds();
}

bool StartUp() {
  if (!StartEverything()) {
    ReleaseEverything();
    return false;
  }
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  InitPlayerShip();
  if (sound_ready) play_looped_midi(bgm, 0, -1);
  return true;
}

void ShutDown() {
  send_picture = nullptr;
  StopWindowPicture();
  StopPads();
  clear_keybuf();
  ReleaseEverything();
}
