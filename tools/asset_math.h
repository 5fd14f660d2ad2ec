// Deterministic random numbers, noise and colour helpers shared by the asset painters.
#pragma once

#include <cmath>
#include <cstdint>

constexpr double kPi = 3.14159265358979323846;

// Every asset must come out byte-identical on every build, so randomness comes from a
// fixed-seed xorshift generator instead of the C library's rand().
struct Rng {
  uint64_t state;
};

inline uint64_t rng_next(Rng& rng) {
  uint64_t x = rng.state;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  rng.state = x;
  return x;
}

inline double rng_unit(Rng& rng) {
  return static_cast<double>(rng_next(rng) >> 11) / 9007199254740992.0;
}

inline double rng_range(Rng& rng, double low, double high) {
  return low + (high - low) * rng_unit(rng);
}

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

inline double mix(double a, double b, double t) { return a + (b - a) * t; }

inline double smoothstep(double edge0, double edge1, double v) {
  const double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

// Lattice hash for value noise: a pure function of its inputs, so noise needs no state.
inline uint32_t hash_lattice(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

inline double lattice_unit(int x, int y, uint32_t seed) {
  return static_cast<double>(hash_lattice(x, y, seed)) / 4294967296.0;
}

// Fade curve with zero slope and curvature at the lattice lines, so no creases show there.
inline double quintic_fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Smoothly interpolated value noise in [0, 1).
inline double value_noise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const double tx = quintic_fade(x - fx);
  const double ty = quintic_fade(y - fy);
  const double top = mix(lattice_unit(ix, iy, seed), lattice_unit(ix + 1, iy, seed), tx);
  const double bottom = mix(lattice_unit(ix, iy + 1, seed), lattice_unit(ix + 1, iy + 1, seed), tx);
  return mix(top, bottom, ty);
}

// Fractal sum of value noise, normalised back to [0, 1).
inline double fractal_noise(double x, double y, int octaves, uint32_t seed) {
  double sum = 0.0;
  double weight = 1.0;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * value_noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    total += weight;
    weight *= 0.5;
    // Turning each octave hides the grid-aligned streaks that plain value noise shows.
    const double turned_x = 0.8 * x - 0.6 * y;
    const double turned_y = 0.6 * x + 0.8 * y;
    x = turned_x * 2.03 + 17.1;
    y = turned_y * 2.03 - 9.7;
  }
  return sum / total;
}

struct Rgb {
  double r;
  double g;
  double b;
};

inline Rgb rgb_scale(Rgb c, double k) { return Rgb{c.r * k, c.g * k, c.b * k}; }

inline Rgb rgb_add(Rgb a, Rgb b) { return Rgb{a.r + b.r, a.g + b.g, a.b + b.b}; }

inline Rgb rgb_mix(Rgb a, Rgb b, double t) {
  return Rgb{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

inline int to_byte(double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); }
