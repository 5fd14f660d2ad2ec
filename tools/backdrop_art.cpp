// Paints the scrolling space backdrop, bg.bmp: dark nebula, faint far stars and a distant planet.
#include <cmath>
#include <vector>

#include "assets.h"
#include "sprite_canvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
// Rows and columns over which the picture fades to black, so neither its scrolling top and
// bottom nor its fixed sides show a seam against the black screen around it.
constexpr double kEdgeFadeRows = 64.0;
constexpr double kEdgeFadeColumns = 56.0;
constexpr uint32_t kNebulaSeed = 1999u;

struct Planet {
  double x;
  double y;
  double radius;
};

const Planet kPlanet{462.0, 132.0, 38.0};

// Domain-warped noise gives the wispy, folded look of gas clouds.
Rgb nebula(double x, double y) {
  const double px = x / 210.0, py = y / 210.0;
  const double wx = fractal_noise(px + 3.1, py + 7.7, 4, kNebulaSeed);
  const double wy = fractal_noise(px - 5.3, py + 1.9, 4, kNebulaSeed + 11);
  const double gas = fractal_noise(px + 1.9 * wx, py + 1.9 * wy, 6, kNebulaSeed + 23);
  const double hue = fractal_noise(px * 0.7 + 12.0, py * 0.7, 3, kNebulaSeed + 37);
  const double dust = fractal_noise(px * 2.6, py * 2.6 + 30.0, 5, kNebulaSeed + 41);
  const double density = std::pow(smoothstep(0.30, 0.78, gas), 1.4);
  const double haze =
      smoothstep(0.25, 0.75, fractal_noise(px * 0.5 - 8.0, py * 0.5, 3, kNebulaSeed + 61));
  const double lanes = 1.0 - 0.6 * smoothstep(0.55, 0.75, dust);
  const Rgb deep_blue{0.07, 0.12, 0.36};
  const Rgb violet{0.30, 0.10, 0.40};
  const Rgb rose{0.38, 0.12, 0.30};
  Rgb cloud = rgb_mix(deep_blue, violet, smoothstep(0.35, 0.65, hue));
  cloud = rgb_mix(cloud, rose, smoothstep(0.62, 0.78, hue) * density);
  const Rgb night{0.012, 0.012, 0.035};
  const Rgb far_glow = rgb_scale(Rgb{0.05, 0.06, 0.16}, haze);
  return rgb_add(rgb_add(night, far_glow), rgb_scale(cloud, 0.85 * density * lanes));
}

// How much of the planet's disc covers a point, for a soft but crisp limb.
double planet_cover(double x, double y) {
  const double d = std::hypot(x - kPlanet.x, y - kPlanet.y);
  return clamp01(kPlanet.radius + 0.5 - d);
}

// A banded gas giant lit from the upper left; the night side stays black against the nebula.
Rgb planet_surface(double x, double y) {
  const double u = (x - kPlanet.x) / kPlanet.radius;
  const double v = (y - kPlanet.y) / kPlanet.radius;
  const double w = std::sqrt(std::fmax(0.0, 1.0 - u * u - v * v));
  const double light = std::fmax(0.0, -0.62 * u - 0.45 * v + 0.64 * w);
  const double tilt = v + 0.25 * u;
  const double swirl = fractal_noise(u * 3.0, tilt * 9.0, 3, kNebulaSeed + 53);
  const double bands = 0.5 + 0.5 * std::sin(tilt * 19.0 + swirl * 4.0);
  const Rgb albedo = rgb_mix(Rgb{0.34, 0.40, 0.56}, Rgb{0.46, 0.42, 0.58}, bands);
  return rgb_scale(albedo, 0.80 * std::pow(light, 1.2));
}

Rgb planet_halo(double x, double y) {
  const double d = std::hypot(x - kPlanet.x, y - kPlanet.y) - kPlanet.radius;
  if (d < 0.0 || d > 12.0) return Rgb{0, 0, 0};
  const double u = (x - kPlanet.x) / kPlanet.radius;
  const double v = (y - kPlanet.y) / kPlanet.radius;
  const double sunward = clamp01(-0.7 * u - 0.5 * v + 0.25);
  return rgb_scale(Rgb{0.25, 0.45, 0.75}, 0.35 * sunward * std::exp(-d / 2.5));
}

void add_pixel(std::vector<Rgb>& image, int x, int y, Rgb light) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  image[y * kWidth + x] = rgb_add(image[y * kWidth + x], light);
}

// Far stars stay faint so the game's own bright parallax stars stand out in front of them.
void scatter_far_stars(std::vector<Rgb>& image) {
  Rng rng{0x5EED5EEDull};
  for (int i = 0; i < 800; ++i) {
    const int x = static_cast<int>(rng_range(rng, 0.0, kWidth));
    const int y = static_cast<int>(rng_range(rng, 0.0, kHeight));
    const double brightness = 0.07 + 0.30 * std::pow(rng_unit(rng), 4.0);
    const double warmth = rng_unit(rng);
    const Rgb tint = rgb_mix(Rgb{0.75, 0.85, 1.0}, Rgb{1.0, 0.88, 0.72}, warmth);
    if (planet_cover(x, y) > 0.0) continue;
    add_pixel(image, x, y, rgb_scale(tint, brightness));
    if (brightness > 0.22) {
      const Rgb glow = rgb_scale(tint, brightness * 0.3);
      add_pixel(image, x + 1, y, glow);
      add_pixel(image, x - 1, y, glow);
      add_pixel(image, x, y + 1, glow);
      add_pixel(image, x, y - 1, glow);
    }
  }
}

double edge_fade(int x, int y) {
  return smoothstep(0.0, kEdgeFadeRows, y) * smoothstep(0.0, kEdgeFadeRows, kHeight - 1 - y) *
         smoothstep(0.0, kEdgeFadeColumns, x) * smoothstep(0.0, kEdgeFadeColumns, kWidth - 1 - x);
}

std::vector<Rgb> paint_backdrop() {
  std::vector<Rgb> image(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      const Rgb sky = rgb_add(nebula(cx, cy), planet_halo(cx, cy));
      image[y * kWidth + x] = rgb_mix(sky, planet_surface(cx, cy), planet_cover(cx, cy));
    }
  }
  scatter_far_stars(image);
  return image;
}

// A whisper of fixed noise breaks up banding in the dark gradients.
double dither(int x, int y) { return (lattice_unit(x, y, kNebulaSeed + 99) - 0.5) / 255.0; }

}  // namespace

bool write_backdrop(const std::string& path) {
  BITMAP* canvas = create_bitmap_ex(24, kWidth, kHeight);
  if (canvas) {
    const std::vector<Rgb> image = paint_backdrop();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = rgb_scale(image[y * kWidth + x], edge_fade(x, y));
        const double d = dither(x, y);
        putpixel(canvas, x, y, solid_colour(Rgb{c.r + d, c.g + d, c.b + d}));
      }
    }
  }
  const bool saved = save_canvas(canvas, path);
  if (canvas) destroy_bitmap(canvas);
  return saved;
}
