// x_shot: the whole X screen as a binary PPM, read straight from the root window's pixels;
// or, watching a box of the screen, a PPM of the whole screen each time the box changes.
//
//   x_shot OUT.ppm
//   x_shot --watch DIR X Y W H   until killed: looks at the box every 2 ms; at each change
//                                writes DIR/change-N.ppm (N from 1), then appends the line
//                                "N AT_MS WIDTH_MS" to DIR/changes: the change happened within
//                                the WIDTH_MS before AT_MS (CLOCK_MONOTONIC), between the
//                                request for the look before and the answer to this one
//
// Screenshot tools that go through a colormap (xwd and what reads its dumps) get a 16-bit
// TrueColor screen's colours wrong whenever another client's colormap is installed, as when
// another window has the focus: the visual's masks say what the pixels are whatever is
// installed. A watch places a change within milliseconds where a script's loop of screenshot
// programs places it within the hundreds a busy machine takes to start each of them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// The masked bits of a pixel widened to 0-255.
static int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) shift++;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

static bool WriteScreen(Display* display, const char* path) {
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  const int w = attributes.width;
  const int h = attributes.height;
  XImage* image = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "x_shot: cannot read the screen\n");
    return false;
  }
  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    XDestroyImage(image);
    return false;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", w, h);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[3 * x] = static_cast<unsigned char>(Channel(pixel, image->red_mask));
      row[3 * x + 1] = static_cast<unsigned char>(Channel(pixel, image->green_mask));
      row[3 * x + 2] = static_cast<unsigned char>(Channel(pixel, image->blue_mask));
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  XDestroyImage(image);
  return std::fclose(out) == 0;
}

static long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The box's pixels as the server holds them; empty when it cannot be read.
static std::string LookAt(Display* display, int x, int y, int w, int h) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) return "";
  std::string pixels(image->data, static_cast<size_t>(image->bytes_per_line) * h);
  XDestroyImage(image);
  return pixels;
}

static int Watch(Display* display, const std::string& dir, int x, int y, int w, int h) {
  const std::string list = dir + "/changes";
  std::string before = LookAt(display, x, y, w, h);
  long asked_before = NowMs();
  for (int changes = 1;;) {
    const timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    const long asked = NowMs();
    std::string now = LookAt(display, x, y, w, h);
    const long answered = NowMs();
    if (!now.empty() && !before.empty() && now != before) {
      const std::string picture = dir + "/change-" + std::to_string(changes) + ".ppm";
      if (!WriteScreen(display, picture.c_str())) return 1;
      FILE* out = std::fopen(list.c_str(), "a");
      if (out == nullptr) return 1;
      std::fprintf(out, "%d %ld %ld\n", changes, answered, answered - asked_before);
      std::fclose(out);
      changes++;
    }
    before = now;
    asked_before = asked;
  }
}

int main(int argc, char** argv) {
  const bool watch = argc == 7 && std::strcmp(argv[1], "--watch") == 0;
  if (argc != 2 && !watch) {
    std::fprintf(stderr, "usage: x_shot OUT.ppm | x_shot --watch DIR X Y W H\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_shot: cannot open the display\n");
    return 1;
  }
  const int status = watch ? Watch(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                                   std::atoi(argv[5]), std::atoi(argv[6]))
                           : (WriteScreen(display, argv[1]) ? 0 : 1);
  XCloseDisplay(display);
  return status;
}
