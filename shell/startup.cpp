// startup: start-up in its fixed order, and shutdown.
#include "shell/startup.h"

#include <allegro.h>
#include <signal.h>
#include <xalleg.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "game/assets.h"
#include "game/effects.h"
#include "game/ship.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "render/scale.h"
#include "shell/away.h"
#include "shell/desktop.h"
#include "shell/loading.h"
#include "shell/loop.h"
#include "shell/pads.h"
#include "shell/sound.h"
#include "shell/window_picture.h"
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

// The library's own handlers shut it down from inside the signal, which deadlocks against a
// frame holding the screen: Ctrl+C or a logout would hang the game. Asking the loop to end
// instead lets the normal shutdown run.
static void OnQuitSignal(int) { close_requested.store(true); }

static void QuitCleanlyOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

// Start-up goes on loading after the window opens; a tap of Escape in that time is over
// before the loop first looks at key[], so the press itself is remembered.
static void OnKeyEvent(int scancode) {
  if (scancode == KEY_ESC) close_requested.store(true);
}

static bool StartLibrary() {
  // The library gives its top-level window its class once, as it creates it here.
  xwin_set_window_name(WINDOW_NAME, WINDOW_CLASS);
  if (allegro_init() != 0) {
    return Fail("cannot open the display (is DISPLAY set to a running X server?)");
  }
  QuitCleanlyOnSignals();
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

// Page flipping and triple buffering need video pages that X11, for one, does not offer.
// Drawing on a missing page would crash, so such a display gets the back buffer instead.
static void ChooseBuffering() {
  bool pages_ok = page1 != nullptr && page2 != nullptr;
  if (animation_type == ANIMATION_TRIPLE_BUFFERING) pages_ok = pages_ok && page3 != nullptr;
  if (animation_type != ANIMATION_BACK_BUFFER && !pages_ok) {
    std::fprintf(stderr, "starshoal: this display has too few video pages; using a back buffer\n");
    animation_type = ANIMATION_BACK_BUFFER;
  }
  if (animation_type == ANIMATION_TRIPLE_BUFFERING && enable_triple_buffer() != 0) {
    std::fprintf(stderr, "starshoal: triple buffering is not available; using a back buffer\n");
    animation_type = ANIMATION_BACK_BUFFER;
  }
}

static bool CreateSurfaces() {
  s = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  if (s == nullptr) return Fail("out of memory for the back buffer");
  // The game's own sending stretches straight into its image; only the library's screen needs
  // the stretched picture as a bitmap of its own.
  if (send_picture == nullptr && (SCREEN_W != SCREEN_WIDTH || SCREEN_H != SCREEN_HEIGHT)) {
    const PictureArea area = FitPicture(SCREEN_W, SCREEN_H);
    scaled = create_bitmap(area.w, area.h);
    if (scaled == nullptr) return Fail("out of memory for the scaled picture");
  }
  page1 = create_video_bitmap(SCREEN_W, SCREEN_H);
  page2 = create_video_bitmap(SCREEN_W, SCREEN_H);
  page3 = create_video_bitmap(SCREEN_W, SCREEN_H);
  ChooseBuffering();
  return true;
}

static bool MakeExplosionFrames() {
  if (generate_explosions()) return true;
  std::fprintf(stderr, "starshoal: out of memory for the explosion frames\n");
  return false;
}

// Sound and the timers come between the screen and the loading, in that order, so that
// ticks pile up while the files load, as the first pass expects.
static bool StartEverything() {
  if (!StartLibrary() || !SetScreenMode() || !CreateSurfaces()) return false;
  sound_ready = InstallSound();
  // Unchecked: once the timer is installed, install_int fails only with all 16 slots taken.
  install_int(game_timer, TICK_MS);
  install_int(fps_timer, FPS_PERIOD_MS);
  return LoadBitmaps() && MakeExplosionFrames() && LoadSounds();
}

bool StartUp() {
  if (!StartEverything()) {
    ReleaseAssets();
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
  ReleaseAssets();
}
