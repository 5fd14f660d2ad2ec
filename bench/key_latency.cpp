// key_latency: how long a key press takes to reach the picture on the X server. Presses Space
// through XTEST again and again, each at a random moment against the game's ticks, and times
// each press to the first look at the screen that shows a box of it changed (the game's
// "laser count" digits: the first laser of a press changes them); after each, lets go and
// waits for the box to come back as it was (the lasers flown off the top).
//
//   key_latency PRESSES X Y W H
//
// Prints one line: the median, the 90th percentile, the least and the most, in milliseconds.
// Each time is from the moment the press is flushed to the server to the answer of the first
// look that sees the change; the looks follow each other as fast as the server answers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  timespec span;
  span.tv_sec = static_cast<time_t>(ms / 1000);
  span.tv_nsec = static_cast<long>((ms - span.tv_sec * 1000.0) * 1e6);
  nanosleep(&span, nullptr);
}

struct Box {
  int x, y, w, h;
};

std::string Look(Display* display, const Box& box) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), box.x, box.y, static_cast<unsigned>(box.w),
                static_cast<unsigned>(box.h), AllPlanes, ZPixmap);
  if (image == nullptr) return std::string();
  std::string pixels;
  for (int y = 0; y < box.h; y++) {
    for (int x = 0; x < box.w; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.append(reinterpret_cast<const char*>(&pixel), sizeof pixel);
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Looks until the box shows (or, with `same`, stops showing) `shown`, for at most `limit_ms`;
// returns the time of the look that saw it, or a negative number.
double LookUntil(Display* display, const Box& box, const std::string& shown, bool same,
                 double limit_ms) {
  const double end = NowMs() + limit_ms;
  while (NowMs() < end) {
    const bool is_same = Look(display, box) == shown;
    if (is_same == same) return NowMs();
  }
  return -1;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s PRESSES X Y W H\n", argv[0]);
    return 2;
  }
  const int presses = std::atoi(argv[1]);
  const Box box = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_latency: cannot open the display\n");
    return 1;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "key_latency: the X server has no XTEST\n");
    return 1;
  }
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  const std::string at_rest = Look(display, box);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> phase(0.0, 30.0);
  std::vector<double> times;
  for (int n = 0; n < presses; n++) {
    SleepMs(phase(random));
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XFlush(display);
    const double pressed = NowMs();
    const double seen = LookUntil(display, box, at_rest, false, 2000);
    SleepMs(50);
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XFlush(display);
    if (seen < 0) {
      std::fprintf(stderr, "key_latency: press %d never reached the screen\n", n + 1);
      return 1;
    }
    times.push_back(seen - pressed);
    if (LookUntil(display, box, at_rest, true, 10000) < 0) {
      std::fprintf(stderr, "key_latency: the box never came back after press %d\n", n + 1);
      return 1;
    }
  }
  std::printf("median %.1f ms, 90th percentile %.1f ms, least %.1f ms, most %.1f ms (%d presses)\n",
              Percentile(times, 0.5), Percentile(times, 0.9),
              *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()), presses);
  XCloseDisplay(display);
  return 0;
}
