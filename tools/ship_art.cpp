// Paints the player's fighter, seen from above with its nose up, as starship.bmp.
#include "ship_art.h"

#include <cmath>

#include "assets.h"
#include "sprite_canvas.h"

namespace {

// The game fires its lasers from pixel columns 20 and 30, so the barrels are centred on
// those columns and the hull is mirrored about column 25 between them.
constexpr double kCentreX = kShipCentreX;
constexpr double kGunOffset = 5.0;
constexpr double kEngineOffset = 4.0;

const Rgb kHullPaint{0.78, 0.81, 0.87};
const Rgb kWingPaint{0.40, 0.47, 0.60};
const Rgb kAccentPaint{0.90, 0.36, 0.12};
const Rgb kGunMetal{0.36, 0.38, 0.44};
const Rgb kCanopyGlass{0.10, 0.30, 0.52};
const Rgb kNozzleMetal{0.22, 0.22, 0.26};

struct Surface {
  bool solid;
  bool glows;
  double height;
  double shine;
  Rgb paint;
};

const Surface kEmpty{false, false, 0.0, 0.0, Rgb{0, 0, 0}};

double round_profile(double offset, double half_width) {
  const double t = offset / half_width;
  return t >= 1.0 ? 0.0 : std::sqrt(1.0 - t * t);
}

// Ogive nose that widens into a body and narrows again towards the engines.
double fuselage_half_width(double y) {
  if (y < 3.0 || y > 41.0) return 0.0;
  if (y < 18.0) return 5.6 * std::sqrt((y - 3.0) / 15.0);
  if (y < 30.0) return 5.6;
  return mix(5.6, 4.2, (y - 30.0) / 11.0);
}

bool inside_polygon(const double (*points)[2], int count, double x, double y) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const double xi = points[i][0], yi = points[i][1];
    const double xj = points[j][0], yj = points[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Distance sideways from the centre line; both halves of the ship share one outline.
double side_offset(double x) { return std::fabs(x - kCentreX); }

// Wing outline as (offset from centre line, row); mirrored for the other side.
const double kWingOutline[][2] = {{3.5, 17.0},  {22.5, 32.0}, {24.6, 36.5}, {24.0, 40.0},
                                  {16.5, 38.5}, {11.5, 41.0}, {3.5, 39.0}};

Surface wing(double x, double y) {
  const double side = side_offset(x);
  if (!inside_polygon(kWingOutline, 7, side, y)) return kEmpty;
  Rgb paint = kWingPaint;
  // A painted band just behind the leading edge, running out to the tip.
  const double behind_edge = (y - 17.0) - (side - 3.5) * (15.0 / 19.0);
  if (behind_edge > 1.0 && behind_edge < 2.8 && side > 8.5) paint = kAccentPaint;
  if (std::fabs(side - 14.5) < 0.35 && behind_edge > 2.8) paint = rgb_scale(paint, 0.7);
  return Surface{true, false, 1.8 - 1.4 * side / kCentreX, 0.25, paint};
}

Surface wingtip_light(double x, double y) {
  const double dx = side_offset(x) - 23.5, dy = y - 37.5;
  if (dx * dx + dy * dy > 1.6) return kEmpty;
  const Rgb lamp = x < kCentreX ? Rgb{1.0, 0.25, 0.2} : Rgb{0.3, 1.0, 0.45};
  return Surface{true, true, 2.0, 0.0, lamp};
}

Surface fuselage(double x, double y) {
  const double hw = fuselage_half_width(y);
  const double dx = side_offset(x);
  if (dx >= hw) return kEmpty;
  Rgb paint = kHullPaint;
  if (std::fabs(y - 26.0) < 0.3 || std::fabs(y - 33.5) < 0.3) paint = rgb_scale(paint, 0.72);
  // Nose chevron in the accent colour.
  if (y > 5.0 && y < 11.0 && std::fabs((y - 5.0) - dx * 1.1) < 1.3) paint = kAccentPaint;
  if (y > 27.0 && y < 39.0 && std::fabs(dx - 3.2) < 0.6) paint = kAccentPaint;
  return Surface{true, false, 2.0 + 4.0 * round_profile(dx, hw), 0.45, paint};
}

Surface canopy(double x, double y) {
  const double dx = (x - kCentreX) / 3.1;
  const double dy = (y - 17.5) / 5.8;
  const double r2 = dx * dx + dy * dy;
  if (r2 >= 1.0) return kEmpty;
  const double body = 2.0 + 4.0 * round_profile(side_offset(x), fuselage_half_width(y));
  const Rgb paint = r2 > 0.72 ? rgb_scale(kHullPaint, 0.45) : kCanopyGlass;
  return Surface{true, false, body + 1.6 * std::sqrt(1.0 - r2), r2 > 0.72 ? 0.3 : 1.4, paint};
}

// Cannon barrel with its housing; the muzzle is the topmost part of the ship.
Surface gun(double x, double y) {
  const double dx = std::fabs(side_offset(x) - kGunOffset);
  if (y >= 0.0 && y < 19.0 && dx < 1.5) {
    const Rgb paint = y < 1.6 ? Rgb{0.95, 0.78, 0.35} : kGunMetal;
    return Surface{true, y < 1.6, 6.0 + 1.0 * round_profile(dx, 1.5), 0.9, paint};
  }
  if (y >= 11.0 && y < 25.0 && dx < 2.6) {
    const double taper = y < 13.0 ? (y - 11.0) / 2.0 : 1.0;
    if (dx >= 2.6 * taper) return kEmpty;
    return Surface{true, false, 4.0 + 1.4 * round_profile(dx, 2.6), 0.5,
                   rgb_scale(kHullPaint, 0.82)};
  }
  return kEmpty;
}

Surface engine_pod(double x, double y) {
  const double dx = std::fabs(side_offset(x) - kEngineOffset);
  if (y < 28.0 || y >= 43.0) return kEmpty;
  const double hw = y < 31.0 ? 2.7 * std::sqrt((y - 28.0) / 3.0) : 2.7;
  if (dx >= hw) return kEmpty;
  const Rgb paint = y > 40.5 ? kNozzleMetal : rgb_scale(kHullPaint, 0.9);
  return Surface{true, false, 3.0 + 2.2 * round_profile(dx, hw), 0.6, paint};
}

// Exhaust plume: white-hot at the nozzle, cooling through yellow and orange to a red tip.
Surface engine_flame(double x, double y) {
  const double dx = std::fabs(side_offset(x) - kEngineOffset);
  const double along = (y - 42.0) / 6.0;
  if (along < 0.0 || along >= 1.0) return kEmpty;
  const double hw = 2.1 * (1.0 - along * along);
  if (dx >= hw) return kEmpty;
  const double heat = (1.0 - along) * (1.0 - 0.6 * dx / hw);
  const Rgb hot{1.0, 0.98, 0.85};
  const Rgb warm{1.0, 0.62, 0.12};
  const Rgb cool{0.85, 0.18, 0.05};
  const Rgb flame =
      heat > 0.5 ? rgb_mix(warm, hot, (heat - 0.5) * 2.0) : rgb_mix(cool, warm, heat * 2.0);
  return Surface{true, true, 0.0, 0.0, flame};
}

void take_higher(Surface& best, const Surface& candidate) {
  if (candidate.solid && (!best.solid || candidate.height > best.height)) best = candidate;
}

Surface ship_surface(double x, double y) {
  Surface top = kEmpty;
  take_higher(top, engine_flame(x, y));
  take_higher(top, wing(x, y));
  take_higher(top, fuselage(x, y));
  take_higher(top, engine_pod(x, y));
  take_higher(top, gun(x, y));
  take_higher(top, canopy(x, y));
  take_higher(top, wingtip_light(x, y));
  return top;
}

// Lit from the upper left, a little in front of the screen.
Rgb shade_surface(const Surface& s, double x, double y) {
  if (s.glows) return s.paint;
  const double step = 0.35;
  const double slope_x = (ship_surface(x + step, y).height - ship_surface(x - step, y).height);
  const double slope_y = (ship_surface(x, y + step).height - ship_surface(x, y - step).height);
  double nx = -slope_x / (2.0 * step), ny = -slope_y / (2.0 * step), nz = 1.0;
  const double n_len = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= n_len, ny /= n_len, nz /= n_len;
  const double lx = -0.50, ly = -0.60, lz = 0.62;
  const double diffuse = std::fmax(0.0, nx * lx + ny * ly + nz * lz);
  // Half vector between the light and a viewer straight above.
  const double hx = lx, hy = ly, hz = lz + 1.0;
  const double h_len = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double facing = std::fmax(0.0, (nx * hx + ny * hy + nz * hz) / h_len);
  const double glint = s.shine * std::pow(facing, 24.0);
  const Rgb lit = rgb_scale(s.paint, 0.30 + 0.85 * diffuse);
  return rgb_add(lit, Rgb{glint, glint, glint});
}

}  // namespace

Sample ship_sample(double x, double y) {
  const Surface s = ship_surface(x, y);
  if (!s.solid) return Sample{false, false, Rgb{0, 0, 0}};
  return Sample{true, s.glows, shade_surface(s, x, y)};
}

bool write_starship(const std::string& path) {
  BITMAP* canvas = create_masked_canvas(kShipWidth, kShipHeight);
  if (canvas) paint_sprite(canvas, 0, 0, kShipWidth, kShipHeight, ship_sample, 0.45);
  const bool saved = save_canvas(canvas, path);
  if (canvas) destroy_bitmap(canvas);
  return saved;
}
