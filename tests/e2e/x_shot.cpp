// x_shot: the whole X screen as a binary PPM, read straight from the root window's pixels.
//
//   x_shot OUT.ppm
//
// Screenshot tools that go through a colormap (xwd and what reads its dumps) get a 16-bit
// TrueColor screen's colours wrong whenever another client's colormap is installed, as when
// another window has the focus: the visual's masks say what the pixels are whatever is
// installed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

// The masked bits of a pixel widened to 0-255.
static int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) shift++;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x_shot OUT.ppm\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_shot: cannot open the display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  const int w = attributes.width;
  const int h = attributes.height;
  XImage* image = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "x_shot: cannot read the screen\n");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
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
  XCloseDisplay(display);
  return std::fclose(out) == 0 ? 0 : 1;
}
