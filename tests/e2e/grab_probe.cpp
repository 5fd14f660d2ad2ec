// grab_probe: another X client trying to grab the keyboard and the pointer, as a screen
// locker does before it locks. Prints "keyboard: RESULT pointer: RESULT" and exits 0 only
// when both grabs succeeded (they are released again at once).
#include <X11/Xlib.h>

#include <cstdio>

static const char* Name(int result) {
  switch (result) {
    case GrabSuccess:
      return "GrabSuccess";
    case AlreadyGrabbed:
      return "AlreadyGrabbed";
    case GrabFrozen:
      return "GrabFrozen";
    case GrabInvalidTime:
      return "GrabInvalidTime";
    case GrabNotViewable:
      return "GrabNotViewable";
  }
  return "unknown";
}

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "grab_probe: cannot open the display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  const int keyboard =
      XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime);
  std::printf("keyboard: %s pointer: %s\n", Name(keyboard), Name(pointer));
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  XCloseDisplay(display);
  return keyboard == GrabSuccess && pointer == GrabSuccess ? 0 : 1;
}
