// floor_client: the yardstick for what putting a picture on the screen costs. A bare X client
// that sends a ready-made picture of the given size, centred in a window that covers the
// screen, once every tick (15 ms) through MIT-SHM, each after the server has read the one
// before, and does nothing else: what the game's picture costs at the least, on this X server.
//
//   floor_client W H SECONDS
//
// Prints how many pictures it sent.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr long kTickNs = 15000000;

void AddNs(timespec& at, long ns) {
  at.tv_nsec += ns;
  while (at.tv_nsec >= 1000000000) {
    at.tv_nsec -= 1000000000;
    at.tv_sec++;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s W H SECONDS\n", argv[0]);
    return 2;
  }
  const int w = std::atoi(argv[1]);
  const int h = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "floor_client: no display, or no MIT-SHM on it\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int screen_w = DisplayWidth(display, screen);
  const int screen_h = DisplayHeight(display, screen);
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(screen_w),
                    static_cast<unsigned>(screen_h), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }

  XShmSegmentInfo segment = {};
  XImage* image = XShmCreateImage(
      display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
      ZPixmap, nullptr, &segment, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (image == nullptr) {
    std::fprintf(stderr, "floor_client: no shared image\n");
    return 1;
  }
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both ends let go
  // A picture with something in every pixel, made once.
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) XPutPixel(image, x, y, static_cast<unsigned long>(x * 7 + y * 13));
  }
  const GC gc = XCreateGC(display, window, 0, nullptr);
  const int completion = XShmGetEventBase(display) + ShmCompletion;

  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long total = static_cast<long>(seconds * 1e9 / kTickNs);
  for (long sent = 0; sent < total; sent++) {
    XShmPutImage(display, window, gc, image, 0, 0, (screen_w - w) / 2, (screen_h - h) / 2,
                 static_cast<unsigned>(w), static_cast<unsigned>(h), True);
    XFlush(display);
    for (XEvent event;;) {
      XNextEvent(display, &event);
      if (event.type == completion) break;
    }
    AddNs(next, kTickNs);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  std::printf("floor: %ld pictures of %dx%d sent in %.0f s\n", total, w, h, seconds);
  XShmDetach(display, &segment);
  image->data = nullptr;  // the shared segment, not the library's to free
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
