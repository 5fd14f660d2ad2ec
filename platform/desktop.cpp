// desktop: a managed full-screen window instead of the library's grabbing cover.
#include "platform/desktop.h"

#include <allegro.h>
#include <xalleg.h>
// After xalleg.h, which brings Xlib in.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "game/pause.h"
#include "platform/window_picture.h"
#include "render/frame.h"
#include "world/screen.h"

// A monitor's place on the X screen.
struct Monitor {
  int x;
  int y;
  int w;
  int h;
};

// How long the desktop has to show the window before the game gives up on it.
constexpr int WINDOW_SHOWN_WITHIN_S = 10;
// The smallest window the game lets a window manager make: the status text still reads.
constexpr int SMALLEST_WINDOW_W = SCREEN_WIDTH / 4;
constexpr int SMALLEST_WINDOW_H = SCREEN_HEIGHT / 4;

static bool window_manager = false;
static bool full_screen = true;

// The monitors, the one a window manager-less desktop shows the game on first: RandR's list
// (its primary first), else the Xinerama heads, else the whole screen. Each list is asked
// for only where its extension is there, as Xlib ends a client that calls a missing one.
static std::vector<Monitor> ListMonitors() {
  std::vector<Monitor> monitors;
  Display* display = _xwin.display;
  Window root = DefaultRootWindow(display);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  XLOCK();
  if (XRRQueryExtension(display, &event_base, &error_base) &&
      XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; i++) {
      const Monitor monitor{listed[i].x, listed[i].y, listed[i].width, listed[i].height};
      if (listed[i].primary) {
        monitors.insert(monitors.begin(), monitor);
      } else {
        monitors.push_back(monitor);
      }
    }
    if (listed != nullptr) XRRFreeMonitors(listed);
  }
  // A server of several heads may still list one monitor over all of them: the heads win.
  if (XineramaQueryExtension(display, &event_base, &error_base) && XineramaIsActive(display)) {
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (count > static_cast<int>(monitors.size())) {
      monitors.clear();
      for (int i = 0; i < count; i++) {
        monitors.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
      }
    }
    if (heads != nullptr) XFree(heads);
  }
  if (monitors.empty()) {
    monitors.push_back(
        {0, 0, DisplayWidth(display, _xwin.screen), DisplayHeight(display, _xwin.screen)});
  }
  XUNLOCK();
  return monitors;
}

// The monitor that holds the middle of the game's window, else the first.
static Monitor MonitorOfWindow() {
  const std::vector<Monitor> monitors = ListMonitors();
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  Window child;
  XLOCK();
  XTranslateCoordinates(_xwin.display, _xwin.wm_window, DefaultRootWindow(_xwin.display), 0, 0, &x,
                        &y, &child);
  XUNLOCK();
  WindowSize(&w, &h);
  const int middle_x = x + w / 2;
  const int middle_y = y + h / 2;
  for (const Monitor& monitor : monitors) {
    if (middle_x >= monitor.x && middle_x < monitor.x + monitor.w && middle_y >= monitor.y &&
        middle_y < monitor.y + monitor.h) {
      return monitor;
    }
  }
  return monitors.front();
}

// The library's X code runs on its background thread too: every Xlib call made here holds
// its lock.
static void MarkFullScreen() {
  XLOCK();
  Display* display = _xwin.display;
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  // Set before the window is first mapped, a window manager maps it full screen at once.
  XChangeProperty(display, _xwin.wm_window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&full_screen), 1);
  XUNLOCK();
}

// The state set before mapping is what a window manager reads as it maps the window; one
// that has already managed the window by then (sway's, at times, on a busy machine) hears the
// request the way EWMH asks a mapped window to make it. Also how a window leaves full screen.
static void AskFullScreen(bool on) {
  XLOCK();
  Display* display = _xwin.display;
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = _xwin.wm_window;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  request.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  request.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  XUNLOCK();
}

// A window manager that follows EWMH names itself on the root window.
static bool WindowManagerRuns() {
  XLOCK();
  Display* display = _xwin.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool named =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &data) == Success &&
      items == 1;
  if (data != nullptr) XFree(data);
  XUNLOCK();
  return named;
}

// With no window manager the focus follows the pointer, which the game does not hold: the
// game takes the focus once, as the library's keyboard grab used to give it the keys.
static void TakeFocus() {
  XLOCK();
  XSetInputFocus(_xwin.display, _xwin.window, RevertToPointerRoot, CurrentTime);
  XUNLOCK();
}

// The library's window keeps the one size the mode was set at; the game's picture follows
// any size, so a window manager may resize it as it likes.
static void LetWindowResize() {
  XLOCK();
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = PMinSize;
    hints->min_width = SMALLEST_WINDOW_W;
    hints->min_height = SMALLEST_WINDOW_H;
    XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
    XFree(hints);
  }
  XUNLOCK();
}

static void MoveWindowTo(int x, int y, int w, int h) {
  XLOCK();
  XMoveResizeWindow(_xwin.display, _xwin.wm_window, x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XFlush(_xwin.display);
  XUNLOCK();
}

// A window of the largest whole multiple of the picture's size that the monitor holds,
// centred on it; the picture's own size on a monitor smaller than that.
static void MakeWindowed(const Monitor& monitor) {
  const int times = std::max(1, std::min(monitor.w / SCREEN_WIDTH, monitor.h / SCREEN_HEIGHT));
  const int w = times * SCREEN_WIDTH;
  const int h = times * SCREEN_HEIGHT;
  MoveWindowTo(monitor.x + (monitor.w - w) / 2, monitor.y + (monitor.h - h) / 2, w, h);
}

void ToggleFullScreen() {
  full_screen = !full_screen;
  const Monitor monitor = MonitorOfWindow();
  if (window_manager) {
    AskFullScreen(full_screen);
    if (!full_screen) MakeWindowed(monitor);
  } else if (full_screen) {
    MoveWindowTo(monitor.x, monitor.y, monitor.w, monitor.h);
  } else {
    MakeWindowed(monitor);
  }
}

static void OnFocusIn() { window_focused.store(true); }
static void OnFocusOut() { window_focused.store(false); }

// The pause keys are counted from the desktop's own key events, not read from key[]: a tap
// may fall between two looks at key[], and the library latches Pause (a press holds it down,
// the next lets it go) and lets go of it without a press whenever the focus leaves. The
// library drops the release of a repeating key, so a key held down counts once.
static bool p_down = false;  // whichever thread reads the window's events, under the X lock
static bool pause_down = false;
static void OnKeyEvent(int pressed, int keycode) {
  if (keycode < 0 || keycode >= 256) return;
  const int scancode = _xwin.keycode_to_scancode[keycode];
  bool* down = scancode == KEY_P ? &p_down : scancode == KEY_PAUSE ? &pause_down : nullptr;
  if (down == nullptr) return;
  if (pressed != 0 && !*down) pause_key_presses.fetch_add(1);
  *down = pressed != 0;
}

// Xlib ends the process from whichever thread meets the lost connection, the library's
// background thread as often as not; its default goes through exit() and the library's
// shutdown, which tears the screen down under a frame being drawn. Ending here without
// that shutdown is the clean way out: the kernel releases the sound device and the rest.
static int OnDisplayLost(Display*) {
  static const char line[] =
      "starshoal: the display has gone away (the session ended?); quitting\n";
  ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  _exit(1);
}

// The library waits for its window to be mapped with no limit: a desktop that never shows it
// would leave the game hanging before its first frame.
static void OnWindowNeverShown(int) {
  static const char line[] =
      "starshoal: the desktop did not show the game's window within 10 s; quitting\n";
  ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  _exit(1);
}

static int SetModeWithin(int seconds, int w, int h) {
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = OnWindowNeverShown;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &before);
  alarm(static_cast<unsigned>(seconds));
  const int status = set_gfx_mode(GFX_XWINDOWS, w, h, 0, 0);
  alarm(0);
  sigaction(SIGALRM, &before, nullptr);
  return status;
}

// Whether the window is up, with the library's background thread reading its events.
static bool window_open = false;
static bool library_thread_held = false;

void HoldLibraryThread(bool held) {
  if (!window_open || held == library_thread_held) return;
  library_thread_held = held;
  // Its callbacks wait while the library's interrupts are disabled, and it with them.
  if (held) {
    _unix_bg_man->disable_interrupts();
  } else {
    _unix_bg_man->enable_interrupts();
  }
}

// The thread that runs the loop: the only one that reads the window's events once it is up.
static pthread_t loop_thread;

// In place of the library's reading of the window's events, which its background thread
// runs every 10 ms before it feeds the sound device: that reading begins with a round trip to
// the X server, so a busy or stalled X server held the sound up with it. On the loop's thread
// it reads them; on the background thread it only sends on what the library has drawn to its
// own window (which that reading did too), without waiting for an answer.
static void ReadEventsOnLoopThreadOnly() {
  if (pthread_equal(pthread_self(), loop_thread)) {
    _xwin_private_handle_input();
  } else {
    XFlush(_xwin.display);
  }
}

void ReadWindowEvents() {
  if (!window_open) return;
  // With nothing come in, as at most passes, a look at the connection is enough.
  XLOCK();
  const bool any = XEventsQueued(_xwin.display, QueuedAfterReading) > 0;
  XUNLOCK();
  if (any) _xwin_handle_input();
}

void NameGameWindow(const char* name, const char* window_class) {
  xwin_set_window_name(name, window_class);
}

bool OpenGameWindow() {
  // The window opens at the first monitor's size; a window manager then puts it full screen
  // on the monitor of its choice, at whatever size that is.
  const Monitor home = ListMonitors().front();
  full_screen = true;
  MarkFullScreen();
  if (SetModeWithin(WINDOW_SHOWN_WITHIN_S, home.w, home.h) != 0) return false;
  clear_bitmap(screen);
  // A display that goes away mid-write must not kill the game with SIGPIPE first.
  signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnDisplayLost);
  set_display_switch_callback(SWITCH_IN, OnFocusIn);
  set_display_switch_callback(SWITCH_OUT, OnFocusOut);
  _xwin_keyboard_callback = OnKeyEvent;
  LetWindowResize();
  window_manager = WindowManagerRuns();
  if (window_manager) {
    AskFullScreen(true);
  } else {
    MoveWindowTo(home.x, home.y, home.w, home.h);
    TakeFocus();
  }
  if (StartWindowPicture()) send_picture = SendWindowPicture;
  loop_thread = pthread_self();
  _xwin_input_handler = ReadEventsOnLoopThreadOnly;
  window_open = true;
  return true;
}
