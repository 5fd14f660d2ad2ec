// Draws the desktop icon: the player's fighter on a rounded tile of deep space, as a PNG.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_math.h"
#include "ship_art.h"

namespace {

// Corners and edges are smoothed by averaging this many samples per side of a pixel.
constexpr int kSubsamples = 6;
constexpr int kSmallestSize = 16;
constexpr int kLargestSize = 512;

// The tile, in fractions of the icon's side: the inset leaves room for the theme's
// margins, the radius rounds the corners, the ship fills most of the tile.
constexpr double kTileInset = 2.0 / 48.0;
constexpr double kCornerRadius = 0.19;
constexpr double kRimWidth = 0.025;
constexpr double kShipSpan = 0.74;
constexpr double kShadowOffset = 0.025;

struct Star {
  double x;
  double y;
  double radius;
  Rgb colour;
};

struct Rgba {
  Rgb colour;
  double alpha;
};

// A fixed sky, in tile fractions; the same seed keeps every build's icon identical.
std::vector<Star> make_stars() {
  Rng rng{0x51A75EEDull};
  std::vector<Star> stars;
  for (int i = 0; i < 26; ++i) {
    const double x = rng_range(rng, 0.08, 0.92);
    const double y = rng_range(rng, 0.08, 0.92);
    const double radius = rng_range(rng, 0.004, 0.012);
    const double tint = rng_unit(rng);
    const Rgb colour = tint < 0.6 ? Rgb{1.0, 1.0, 1.0}
                                  : (tint < 0.85 ? Rgb{0.70, 0.82, 1.0} : Rgb{1.0, 0.88, 0.66});
    stars.push_back(Star{x, y, radius, colour});
  }
  return stars;
}

// Signed distance to the rounded tile's edge, negative inside, in tile fractions.
double tile_distance(double u, double v) {
  const double half = 0.5 - kTileInset;
  const double qx = std::fabs(u - 0.5) - (half - kCornerRadius);
  const double qy = std::fabs(v - 0.5) - (half - kCornerRadius);
  const double outside = std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0));
  return outside + std::fmin(std::fmax(qx, qy), 0.0) - kCornerRadius;
}

// Where a point of the tile falls on the ship's sprite.
Sample ship_at(double u, double v) {
  const double sprite_pixels_per_tile = kShipHeight / kShipSpan;
  const double x = kShipCentreX + (u - 0.5) * sprite_pixels_per_tile;
  const double y = kShipHeight / 2.0 + (v - 0.5) * sprite_pixels_per_tile;
  if (x < 0.0 || y < 0.0 || x >= kShipWidth || y >= kShipHeight) {
    return Sample{false, false, Rgb{0, 0, 0}};
  }
  return ship_sample(x, y);
}

Rgb space_at(double u, double v, const std::vector<Star>& stars) {
  // Deep blue glowing behind the ship, fading to near black at the corners.
  const double glow = std::exp(-((u - 0.5) * (u - 0.5) + (v - 0.42) * (v - 0.42)) / 0.09);
  Rgb sky = rgb_mix(Rgb{0.015, 0.02, 0.06}, Rgb{0.10, 0.14, 0.34}, glow);
  const double haze = smoothstep(0.55, 0.85, fractal_noise(u * 4.0, v * 4.0, 4, 77u));
  sky = rgb_add(sky, rgb_scale(Rgb{0.22, 0.06, 0.30}, 0.6 * haze));
  for (const Star& star : stars) {
    const double d2 =
        ((u - star.x) * (u - star.x) + (v - star.y) * (v - star.y)) / (star.radius * star.radius);
    if (d2 < 9.0) sky = rgb_add(sky, rgb_scale(star.colour, std::exp(-d2)));
  }
  return sky;
}

Rgba icon_point(double u, double v, const std::vector<Star>& stars) {
  const double edge = tile_distance(u, v);
  if (edge > 0.0) return Rgba{Rgb{0, 0, 0}, 0.0};
  const Sample ship = ship_at(u, v);
  if (ship.solid) return Rgba{ship.colour, 1.0};
  Rgb colour = space_at(u, v, stars);
  // The ship's shadow, cast down and to the right, lifts it off the sky.
  if (ship_at(u - kShadowOffset, v - kShadowOffset).solid) colour = rgb_scale(colour, 0.35);
  // A faint lit rim keeps the tile's outline visible on dark panels.
  if (edge > -kRimWidth) colour = rgb_mix(colour, Rgb{0.45, 0.55, 0.85}, 0.55);
  return Rgba{colour, 1.0};
}

// Straight (not premultiplied) RGBA rows, as PNG stores them.
std::vector<unsigned char> draw_icon(int size) {
  const std::vector<Star> stars = make_stars();
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgb premultiplied{0, 0, 0};
      double alpha = 0.0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          const double u = (x + (sx + 0.5) / kSubsamples) / size;
          const double v = (y + (sy + 0.5) / kSubsamples) / size;
          const Rgba point = icon_point(u, v, stars);
          premultiplied = rgb_add(premultiplied, rgb_scale(point.colour, point.alpha));
          alpha += point.alpha;
        }
      }
      unsigned char* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      const Rgb colour = alpha > 0.0 ? rgb_scale(premultiplied, 1.0 / alpha) : Rgb{0, 0, 0};
      out[0] = static_cast<unsigned char>(to_byte(colour.r));
      out[1] = static_cast<unsigned char>(to_byte(colour.g));
      out[2] = static_cast<unsigned char>(to_byte(colour.b));
      out[3] = static_cast<unsigned char>(to_byte(alpha / (kSubsamples * kSubsamples)));
    }
  }
  return pixels;
}

bool write_png(const std::string& path, int size, const std::vector<unsigned char>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < kSmallestSize || size > kLargestSize || argv[2][0] == '\0') {
    std::fprintf(stderr, "usage: make_icon SIZE OUTPUT.png  (SIZE from %d to %d pixels)\n",
                 kSmallestSize, kLargestSize);
    return 1;
  }
  return write_png(argv[2], size, draw_icon(size)) ? 0 : 1;
}
END_OF_MAIN()
