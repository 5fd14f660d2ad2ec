// explosions: a particle cloud splatted into a byte canvas, coloured and stretched.
#include "render/explosions.h"

#include <cstdlib>

#include "game/random.h"

constexpr int PARTICLES = 64;
constexpr int CANVAS = 80;      // canvas bytes per row, and rows
constexpr int SATURATION = 63;  // a canvas byte never exceeds this
constexpr int DIM = 7;          // bytes at or below this show the background colour
constexpr int SPLAT_LEFT = -6;  // the splat window is lopsided: it reaches further
constexpr int SPLAT_RIGHT = 8;  // right and much further down than left and up
constexpr int SPLAT_UP = -6;
constexpr int SPLAT_DOWN = 18;
constexpr int CENTRE = 0x280000;  // 40.0 in 16.16 fixed point

BITMAP* explosion[EXPLOSION_FRAMES];

struct Particle {
  int x, y, vx, vy;  // 16.16 fixed point
};

// The random source never exceeds 32767, so every velocity lies in -32767 .. 0: the cloud
// drifts up and to the left only.
static int RandomVelocity() { return (GameRandom() & 0xFFFF) - 0x7FFF; }

static int Intensity(int frame) { return frame <= 15 ? frame : (80 - frame) >> 2; }

// The canvas is the first 80 bytes of each row of the 16-bit work bitmap: bytes, not pixels.
static void Splat(BITMAP* work, const Particle& particle, int intensity) {
  int cell_x = particle.x >> 17;
  int cell_y = particle.y >> 17;
  for (int dx = SPLAT_LEFT; dx <= SPLAT_RIGHT; dx++) {
    for (int dy = SPLAT_UP; dy <= SPLAT_DOWN; dy++) {
      int col = cell_x + dx;
      int row = cell_y + dy;
      if (col <= 0 || row <= 0 || col >= CANVAS || row >= CANVAS) continue;
      unsigned char& byte = work->line[row][col];
      byte = static_cast<unsigned char>(byte + (intensity >> ((std::abs(dx) + std::abs(dy)) / 4)));
      if (byte > SATURATION) byte = SATURATION;
    }
  }
}

static void Colour(BITMAP* work) {
  unsigned char background = makecol16(255, 255, 0) & 0xFF;
  for (int col = 0; col < CANVAS; col++) {
    for (int row = 0; row < CANVAS; row++) {
      unsigned char& byte = work->line[row][col];
      byte = byte > DIM ? static_cast<unsigned char>(byte / 4 + 16) : background;
    }
  }
}

bool generate_explosions() {
  BITMAP* work = create_bitmap(EXPLOSION_SIZE, EXPLOSION_SIZE);
  if (work == nullptr) return false;
  Particle cloud[PARTICLES];
  for (Particle& particle : cloud) {
    particle.x = CENTRE;
    particle.y = CENTRE;
    particle.vx = RandomVelocity();
    particle.vy = RandomVelocity();
  }
  bool made_all = true;
  for (int frame = 0; frame < EXPLOSION_FRAMES; frame++) {
    clear_bitmap(work);
    int intensity = Intensity(frame);
    for (Particle& particle : cloud) {
      Splat(work, particle, intensity);
      particle.x += particle.vx;
      particle.y += particle.vy;
    }
    Colour(work);
    explosion[frame] = create_bitmap(EXPLOSION_SIZE, EXPLOSION_SIZE);
    if (explosion[frame] == nullptr) {
      made_all = false;
      break;
    }
    // The canvas covers the left 40 pixels of the work bitmap; each becomes two.
    stretch_blit(work, explosion[frame], 0, 0, CANVAS / 2, CANVAS, 0, 0, EXPLOSION_SIZE,
                 EXPLOSION_SIZE);
  }
  destroy_bitmap(work);
  return made_all;
}

void FreeExplosionFrames() {
  for (BITMAP*& frame : explosion) {
    destroy_bitmap(frame);
    frame = nullptr;
  }
}
