// never_map_wm: a window manager that takes every window in and shows none: it redirects the
// root window's map requests to itself and answers none of them, as a hung or broken window
// manager does. Runs until killed; prints "ready" once it holds the redirect.
#include <X11/Xlib.h>

#include <cstdio>

static bool redirect_refused = false;

static int OnError(Display*, XErrorEvent*) {
  redirect_refused = true;
  return 0;
}

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "never_map_wm: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(OnError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (redirect_refused) {
    std::fprintf(stderr, "never_map_wm: another window manager runs\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);  // map and configure requests alike, left unanswered
  }
}
