// desktop: a managed full-screen window instead of the library's grabbing cover.
#include "shell/desktop.h"

#include <allegro.h>
#include <xalleg.h>
// After xalleg.h, which brings Xlib in.
#include <X11/Xatom.h>
#include <signal.h>
#include <unistd.h>

#include "shell/away.h"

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
// request the way EWMH asks a mapped window to make it.
static void AskFullScreen() {
  XLOCK();
  Display* display = _xwin.display;
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = _xwin.wm_window;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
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

static void OnFocusIn() { window_focused.store(true); }
static void OnFocusOut() { window_focused.store(false); }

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

bool OpenGameWindow() {
  int width = 0;
  int height = 0;
  if (get_desktop_resolution(&width, &height) != 0) return false;
  MarkFullScreen();
  if (set_gfx_mode(GFX_XWINDOWS, width, height, 0, 0) != 0) return false;
  clear_bitmap(screen);
  // A display that goes away mid-write must not kill the game with SIGPIPE first.
  signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnDisplayLost);
  set_display_switch_callback(SWITCH_IN, OnFocusIn);
  set_display_switch_callback(SWITCH_OUT, OnFocusOut);
  if (WindowManagerRuns()) {
    AskFullScreen();
  } else {
    TakeFocus();
  }
  return true;
}
