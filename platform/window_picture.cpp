// window_picture: the game's own way to the window, which the library's screen, fixed at the
// size the mode was set at, cannot follow. It talks to the X server on a connection of its
// own, used by the main thread alone: it needs none of the library's X lock, which the
// library's sound thread waits on, and none of the library's events, which the library's
// thread reads and throws away before another reader could see them.
#include "platform/window_picture.h"

#include <xalleg.h>
// After xalleg.h, which brings Xlib in.
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/scale.h"

// The game's own connection, the drawing window's visual and depth and a context to draw with.
static Display* own = nullptr;
static Visual* visual = nullptr;
static int depth = 0;
static GC context = nullptr;

// The size the desktop last gave the game's window, and whether what it shows is out of date
// (set by the library's thread too, on an expose it sees).
static std::atomic<int> window_w{0};
static std::atomic<int> window_h{0};
static std::atomic<bool> stale{true};
// The library's redrawer, given back when the game lets the window go.
static void (*library_redrawer)(int, int, int, int) = nullptr;

// The window's pixel for each 16-bit colour of the picture; on a 16-bit screen of the
// picture's own layout, each colour is its own pixel.
static std::vector<uint32_t> pixel_of;
static bool same_pixels = false;

// The image the picture is stretched into: the size of the picture's area in the window.
static XImage* image = nullptr;
static XShmSegmentInfo shm_segment = {};
static bool image_in_shm = false;
// A shared image handed to the server whose completion has not been seen yet: the server may
// still be reading it, so it is not filled again until then.
static bool put_pending = false;
static int completion_type = 0;
static PictureArea image_area = {0, 0, 0, 0};
static std::vector<int> source_columns;
static std::vector<int> column_runs;

// The desktop resizes the managed window; the drawing window inside it, which the library
// never resizes, is made to cover it again.
static void NoteWindowSize(int w, int h) {
  if (w == window_w.load() && h == window_h.load()) return;
  XResizeWindow(own, _xwin.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  window_w.store(w);
  window_h.store(h);
  stale.store(true);
}

// What the library would redraw from its own screen is the game's to send: the X server has
// already cleared the exposed part to the window's black.
static void OnExposed(int, int, int, int) { stale.store(true); }

// As the library converts its 16-bit screen for the window's visual, component by component.
static bool MakePixelTable() {
  pixel_of.resize(1 << 16);
  same_pixels = _xwin.matching_formats != 0;
  if (same_pixels) {
    for (uint32_t colour = 0; colour < pixel_of.size(); colour++) pixel_of[colour] = colour;
    return true;
  }
  if (!_xwin.visual_is_truecolor) return false;
  for (uint32_t colour = 0; colour < pixel_of.size(); colour++) {
    pixel_of[colour] =
        static_cast<uint32_t>(_xwin.rmap[(colour >> 11) & 0x1F] | _xwin.gmap[(colour >> 5) & 0x3F] |
                              _xwin.bmap[colour & 0x1F]);
  }
  return true;
}

static Bool IsCompletion(Display*, XEvent* event, XPointer) {
  return event->type == completion_type ? True : False;
}

// Waits for the server to finish reading the shared image (at a tick's pace it finished long
// ago, and the event is already there).
static void AwaitPut() {
  if (!put_pending) return;
  XEvent event;
  XIfEvent(own, &event, IsCompletion, nullptr);
  put_pending = false;
}

static void FreeImage() {
  if (image == nullptr) return;
  AwaitPut();
  if (image_in_shm) {
    XShmDetach(own, &shm_segment);
    XDestroyImage(image);
    shmdt(shm_segment.shmaddr);
  } else {
    XDestroyImage(image);  // frees the data too
  }
  image = nullptr;
}

// Set by an X error while the server attaches the shared memory.
static bool attach_refused = false;
static int OnAttachError(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

// Hands the segment to the server, read only. A server that runs as another user (Xwayland
// under a compositor of its own) reads it by the segment's read permission for others, and
// one that may not at all refuses with an X error, which must not end the game.
static bool AttachToServer(Display* display) {
  attach_refused = false;
  XErrorHandler before = XSetErrorHandler(OnAttachError);
  const bool attached = XShmAttach(display, &shm_segment) != 0;
  XSync(display, False);
  XSetErrorHandler(before);
  return attached && !attach_refused;
}

// An image of the given size in the window's format, in memory shared with the server where
// the library uses that too.
static bool MakeImage(int w, int h) {
  FreeImage();
  Display* display = own;
  image_in_shm = false;
  if (_xwin.use_shm) {
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                            &shm_segment, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (image != nullptr) {
      shm_segment.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0644);
      void* memory = shm_segment.shmid < 0 ? reinterpret_cast<void*>(-1)
                                           : shmat(shm_segment.shmid, nullptr, 0);
      if (memory != reinterpret_cast<void*>(-1)) {
        shm_segment.shmaddr = image->data = static_cast<char*>(memory);
        shm_segment.readOnly = True;
        image_in_shm = AttachToServer(display);
      }
      // Marked for removal now, the segment goes with the last detach, even after a crash.
      if (shm_segment.shmid >= 0) shmctl(shm_segment.shmid, IPC_RMID, nullptr);
      if (!image_in_shm) {
        if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
      }
    }
  }
  if (image == nullptr) {
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (image == nullptr) return false;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * h));
    if (image->data == nullptr) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
  }
  return true;
}

// For images of other formats, one source row in the window's pixels: converted once, before it
// is stretched, so the stretch reads a small row rather than the large table for every pixel.
static std::vector<uint32_t> converted_row;
// An image row of 32-bit pixels, made once for all the image rows its source row covers (with
// the stretch's room past its end).
static std::vector<uint32_t> stretched_row;

// The image is read next by the X server, on another core: stores that go straight to memory
// spare this core fetching every line of the image (from where the server last read it) only
// to overwrite it. At 640x480 on a 24-bit screen that was a quarter of the game's time in play.
static void StreamRow(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
  int x = 0;
  for (; x < count && (reinterpret_cast<uintptr_t>(to + x) & 15) != 0; x++) {
    _mm_stream_si32(reinterpret_cast<int*>(to + x), static_cast<int>(from[x]));
  }
  for (; x + 4 <= count; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + x),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
  }
  for (; x < count; x++) _mm_stream_si32(reinterpret_cast<int*>(to + x), static_cast<int>(from[x]));
#else
  std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint32_t));
#endif
}

// A 32-bit image, as every 24-bit desktop's: each image row from its source row under its
// centre, converted and stretched once per source row.
static void FillImage32(BITMAP* picture) {
  const int w = image->width;
  const int h = image->height;
  const uint32_t* table = pixel_of.data();
  stretched_row.resize(static_cast<size_t>(w) + STRETCH_SLACK);
  uint32_t* stretched = stretched_row.data();
  int previous_row = -1;
  for (int y = 0; y < h; y++) {
    const int row = NearestSource(y, h, picture->h);
    if (row != previous_row) {
      previous_row = row;
      const auto* source = reinterpret_cast<const uint16_t*>(picture->line[row]);
      if (w == picture->w) {
        for (int x = 0; x < w; x++) stretched[x] = table[source[x]];
      } else {
        StretchRow(source, column_runs, table, stretched);
      }
    }
    StreamRow(
        reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line),
        stretched, w);
  }
#if defined(__SSE2__)
  // Those stores are not ordered with the request that hands the image to the server.
  _mm_sfence();
#endif
}

// Any other image: each image row from its source row under its centre, a source row that
// covers several image rows converted once and copied after.
static void FillImage(BITMAP* picture) {
  if (image->bits_per_pixel == 32) {
    FillImage32(picture);
    return;
  }
  const int w = image->width;
  const int h = image->height;
  const size_t row_bytes = static_cast<size_t>(image->bytes_per_line);
  converted_row.resize(picture->w);
  int previous_row = -1;
  for (int y = 0; y < h; y++) {
    char* target = image->data + y * row_bytes;
    const int row = NearestSource(y, h, picture->h);
    if (row == previous_row) {
      std::memcpy(target, target - row_bytes, row_bytes);
      continue;
    }
    previous_row = row;
    const auto* source = reinterpret_cast<const uint16_t*>(picture->line[row]);
    auto* pixels = reinterpret_cast<uint16_t*>(target);
    if (same_pixels && image->bits_per_pixel == 16) {
      if (w == picture->w) {
        std::memcpy(pixels, source, static_cast<size_t>(w) * sizeof(uint16_t));
      } else {
        for (int x = 0; x < w; x++) pixels[x] = source[source_columns[x]];
      }
      continue;
    }
    for (int x = 0; x < picture->w; x++) converted_row[x] = pixel_of[source[x]];
    if (image->bits_per_pixel == 16) {
      for (int x = 0; x < w; x++)
        pixels[x] = static_cast<uint16_t>(converted_row[source_columns[x]]);
    } else {
      for (int x = 0; x < w; x++) XPutPixel(image, x, y, converted_row[source_columns[x]]);
    }
  }
}

bool StartWindowPicture() {
  if (!MakePixelTable()) return false;
  XLOCK();
  own = XOpenDisplay(XDisplayString(_xwin.display));
  XUNLOCK();
  if (own == nullptr) return false;
  completion_type = XShmGetEventBase(own) + ShmCompletion;
  XSelectInput(own, _xwin.wm_window, StructureNotifyMask);
  XSelectInput(own, _xwin.window, ExposureMask);
  XWindowAttributes managed;
  XWindowAttributes drawing;
  XGetWindowAttributes(own, _xwin.wm_window, &managed);
  XGetWindowAttributes(own, _xwin.window, &drawing);
  visual = drawing.visual;
  depth = drawing.depth;
  context = XCreateGC(own, _xwin.window, 0, nullptr);
  window_w.store(0);
  NoteWindowSize(managed.width, managed.height);
  XFlush(own);
  XLOCK();
  library_redrawer = _xwin_window_redrawer;
  _xwin_window_redrawer = OnExposed;
  XUNLOCK();
  return true;
}

void SendWindowPicture(BITMAP* picture) {
  const PictureArea area = FitPicture(window_w.load(), window_h.load());
  if (area.w <= 0 || area.h <= 0) return;
  if (image == nullptr || area.w != image_area.w || area.h != image_area.h) {
    if (!MakeImage(area.w, area.h)) return;
    source_columns.resize(area.w);
    for (int x = 0; x < area.w; x++) source_columns[x] = NearestSource(x, area.w, picture->w);
    column_runs = ColumnRuns(area.w, picture->w);
  }
  image_area = area;
  AwaitPut();
  FillImage(picture);
  const auto w = static_cast<unsigned>(area.w);
  const auto h = static_cast<unsigned>(area.h);
  if (image_in_shm) {
    XShmPutImage(own, _xwin.window, context, image, 0, 0, area.x, area.y, w, h, True);
    XFlush(own);
    put_pending = true;
  } else {
    XPutImage(own, _xwin.window, context, image, 0, 0, area.x, area.y, w, h);
    XFlush(own);
  }
}

bool WindowPictureStale() {
  if (own != nullptr) {
    while (XPending(own) > 0) {
      XEvent event;
      XNextEvent(own, &event);
      if (event.type == ConfigureNotify && event.xconfigure.window == _xwin.wm_window) {
        NoteWindowSize(event.xconfigure.width, event.xconfigure.height);
      } else if (event.type == Expose) {
        stale.store(true);
      } else if (event.type == completion_type) {
        put_pending = false;
      }
    }
  }
  return stale.exchange(false);
}

void WindowSize(int* w, int* h) {
  *w = window_w.load();
  *h = window_h.load();
}

void StopWindowPicture() {
  if (own == nullptr) return;
  XLOCK();
  if (library_redrawer != nullptr) _xwin_window_redrawer = library_redrawer;
  XUNLOCK();
  FreeImage();
  XFreeGC(own, context);
  XCloseDisplay(own);
  own = nullptr;
}
