// Paints the tumbling asteroid animation strip, asteroid.bmp: one rock turned a little per frame.
#include <cmath>

#include "assets.h"
#include "sprite_canvas.h"

namespace {

constexpr int kFrameWidth = 30;
constexpr int kFrameHeight = 28;
constexpr int kFrameCount = 28;
// Furthest the outline may reach from the frame centre, leaving a pixel of margin.
constexpr double kMaxRadius = 12.8;
constexpr uint32_t kSurfaceSeed = 7321u;

struct Crater {
  double u;
  double v;
  double radius;
};

// Rock-local positions; they turn with the rock so the tumble reads clearly.
const Crater kCraters[] = {{-3.8, -3.6, 2.7}, {4.8, 2.8, 2.2},  {-0.6, 6.2, 1.6}, {5.0, -5.0, 1.4},
                           {-6.8, 1.4, 1.3},  {1.2, -0.2, 1.0}, {-3.2, 3.4, 0.9}};

// Lumpy outline: a circle perturbed by a few low harmonics with fixed phases.
double raw_outline(double angle) {
  return 1.0 + 0.11 * std::sin(2.0 * angle + 0.7) + 0.07 * std::sin(3.0 * angle + 2.1) +
         0.045 * std::sin(5.0 * angle + 4.0) + 0.025 * std::sin(7.0 * angle + 1.3);
}

double outline_scale() {
  static double scale = 0.0;
  if (scale == 0.0) {
    double widest = 0.0;
    for (int i = 0; i < 1440; ++i) widest = std::fmax(widest, raw_outline(i * 2.0 * kPi / 1440));
    scale = kMaxRadius / widest;
  }
  return scale;
}

double outline_radius(double angle) { return outline_scale() * raw_outline(angle); }

double crater_relief(double u, double v) {
  double relief = 0.0;
  for (const Crater& c : kCraters) {
    const double t = std::hypot(u - c.u, v - c.v) / c.radius;
    if (t < 1.0) relief -= 0.55 * c.radius * (1.0 - t * t);
    relief += 0.45 * std::exp(-((t - 1.0) / 0.25) * ((t - 1.0) / 0.25));
  }
  return relief;
}

bool in_crater(double u, double v) {
  for (const Crater& c : kCraters) {
    if (std::hypot(u - c.u, v - c.v) < 0.85 * c.radius) return true;
  }
  return false;
}

// Height above the frame plane in rock-local coordinates; negative means outside the rock.
double rock_height(double u, double v) {
  const double radius = outline_radius(std::atan2(v, u));
  const double s = std::hypot(u, v) / radius;
  if (s >= 1.0) return -1.0;
  const double dome = 0.9 * radius * std::sqrt(1.0 - s * s);
  const double grit = 1.4 * (fractal_noise(u * 0.32 + 40.0, v * 0.32, 4, kSurfaceSeed) - 0.5);
  return dome + grit + crater_relief(u, v);
}

struct FrameView {
  double angle;
};

void to_rock(const FrameView& view, double x, double y, double& u, double& v) {
  const double dx = x - kFrameWidth / 2.0;
  const double dy = y - kFrameHeight / 2.0;
  const double c = std::cos(view.angle), s = std::sin(view.angle);
  u = c * dx + s * dy;
  v = -s * dx + c * dy;
}

double height_on_screen(const FrameView& view, double x, double y) {
  double u, v;
  to_rock(view, x, y, u, v);
  return std::fmax(0.0, rock_height(u, v));
}

// The light stays put on screen while the rock turns underneath it.
Sample rock_sample(const FrameView& view, double x, double y) {
  double u, v;
  to_rock(view, x, y, u, v);
  if (std::hypot(u, v) >= outline_radius(std::atan2(v, u))) return Sample{false, false, {}};
  const double step = 0.3;
  double nx =
      -(height_on_screen(view, x + step, y) - height_on_screen(view, x - step, y)) / (2 * step);
  double ny =
      -(height_on_screen(view, x, y + step) - height_on_screen(view, x, y - step)) / (2 * step);
  double nz = 1.0;
  const double n_len = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= n_len, ny /= n_len, nz /= n_len;
  const double lx = -0.72, ly = -0.50, lz = 0.48;
  const double diffuse = std::fmax(0.0, nx * lx + ny * ly + nz * lz);
  const double mottling = 0.78 + 0.44 * fractal_noise(u * 0.5, v * 0.5 + 90.0, 3, kSurfaceSeed + 5);
  Rgb albedo = rgb_scale(Rgb{0.60, 0.52, 0.44}, mottling);
  if (in_crater(u, v)) albedo = rgb_scale(albedo, 0.78);
  return Sample{true, false, rgb_scale(albedo, 0.08 + 1.25 * diffuse)};
}

}  // namespace

bool write_asteroid(const std::string& path) {
  BITMAP* canvas = create_masked_canvas(kFrameWidth * kFrameCount, kFrameHeight);
  for (int frame = 0; canvas && frame < kFrameCount; ++frame) {
    const FrameView view{2.0 * kPi * frame / kFrameCount};
    const SamplePainter painter = [view](double x, double y) { return rock_sample(view, x, y); };
    paint_sprite(canvas, frame * kFrameWidth, 0, kFrameWidth, kFrameHeight, painter, 0.35);
  }
  const bool saved = save_canvas(canvas, path);
  if (canvas) destroy_bitmap(canvas);
  return saved;
}
