// Supersampled sprite painting onto Allegro bitmaps with a crisp magenta mask.
#include "sprite_canvas.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kSubsamples = 4;

struct Pixel {
  bool solid;
  bool glows;
  Rgb colour;
};

int mask_colour() { return makecol24(255, 0, 255); }

// Majority coverage decides whether the pixel belongs to the sprite; its colour then
// averages only the covered subsamples, so the background never bleeds into the edge.
Pixel resolve_pixel(const SamplePainter& painter, int x, int y) {
  Rgb sum{0.0, 0.0, 0.0};
  int covered = 0;
  int glowing = 0;
  for (int sy = 0; sy < kSubsamples; ++sy) {
    for (int sx = 0; sx < kSubsamples; ++sx) {
      const Sample s = painter(x + (sx + 0.5) / kSubsamples, y + (sy + 0.5) / kSubsamples);
      if (!s.solid) continue;
      sum = rgb_add(sum, s.colour);
      ++covered;
      if (s.glows) ++glowing;
    }
  }
  if (covered * 2 < kSubsamples * kSubsamples) return Pixel{false, false, Rgb{0, 0, 0}};
  return Pixel{true, glowing * 2 >= covered, rgb_scale(sum, 1.0 / covered)};
}

bool touches_background(const std::vector<Pixel>& pixels, int width, int height, int x, int y) {
  const int dx[4] = {1, -1, 0, 0};
  const int dy[4] = {0, 0, 1, -1};
  for (int i = 0; i < 4; ++i) {
    const int nx = x + dx[i];
    const int ny = y + dy[i];
    if (nx < 0 || ny < 0 || nx >= width || ny >= height) return true;
    if (!pixels[ny * width + nx].solid) return true;
  }
  return false;
}

}  // namespace

BITMAP* create_masked_canvas(int width, int height) {
  BITMAP* canvas = create_bitmap_ex(24, width, height);
  if (canvas) clear_to_color(canvas, mask_colour());
  return canvas;
}

int solid_colour(Rgb colour) {
  int r = to_byte(colour.r);
  const int g = to_byte(colour.g);
  const int b = to_byte(colour.b);
  // A painted pixel that happened to land on the mask colour would punch a hole.
  if (r == 255 && g == 0 && b == 255) r = 254;
  return makecol24(r, g, b);
}

void paint_sprite(BITMAP* canvas, int left, int top, int width, int height,
                  const SamplePainter& painter, double edge_darkening) {
  std::vector<Pixel> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = resolve_pixel(painter, x, y);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Pixel& p = pixels[y * width + x];
      if (!p.solid) continue;
      Rgb colour = p.colour;
      if (!p.glows && touches_background(pixels, width, height, x, y)) {
        colour = rgb_scale(colour, 1.0 - edge_darkening);
      }
      putpixel(canvas, left + x, top + y, solid_colour(colour));
    }
  }
}

bool save_canvas(BITMAP* canvas, const std::string& path) {
  if (!canvas || save_bitmap(path.c_str(), canvas, nullptr) != 0) {
    std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
