// assets: loading the seven asset files and releasing everything start-up made.
#include "game/assets.h"

#include <cstdio>

#include "render/explosions.h"

BITMAP* s = nullptr;
BITMAP* page1 = nullptr;
BITMAP* page2 = nullptr;
BITMAP* page3 = nullptr;
BITMAP* ship = nullptr;
BITMAP* asteroid = nullptr;
BITMAP* bg = nullptr;
MIDI* bgm = nullptr;
SAMPLE* laserbeep = nullptr;
SAMPLE* hitpow = nullptr;
SAMPLE* explode = nullptr;

static bool Loaded(const void* handle, const char* file) {
  if (handle != nullptr) return true;
  std::fprintf(stderr, "starshoal: cannot load %s from the current directory\n", file);
  return false;
}

bool LoadBitmaps() {
  ship = load_bitmap("starship.bmp", nullptr);
  if (!Loaded(ship, "starship.bmp")) return false;
  asteroid = load_bitmap("asteroid.bmp", nullptr);
  if (!Loaded(asteroid, "asteroid.bmp")) return false;
  bg = load_bitmap("bg.bmp", nullptr);
  return Loaded(bg, "bg.bmp");
}

bool LoadSounds() {
  bgm = load_midi("level1.mid");
  if (!Loaded(bgm, "level1.mid")) return false;
  laserbeep = load_wav("laser.wav");
  if (!Loaded(laserbeep, "laser.wav")) return false;
  hitpow = load_wav("hit.wav");
  if (!Loaded(hitpow, "hit.wav")) return false;
  explode = load_wav("explode.wav");
  return Loaded(explode, "explode.wav");
}

static void ReleaseBitmap(BITMAP*& bitmap) {
  destroy_bitmap(bitmap);
  bitmap = nullptr;
}

static void ReleaseSample(SAMPLE*& sample) {
  if (sample != nullptr) destroy_sample(sample);
  sample = nullptr;
}

void ReleaseAssets() {
  ReleaseBitmap(s);
  ReleaseBitmap(page1);
  ReleaseBitmap(page2);
  ReleaseBitmap(page3);
  ReleaseBitmap(ship);
  ReleaseBitmap(asteroid);
  ReleaseBitmap(bg);
  for (BITMAP*& frame : explosion) ReleaseBitmap(frame);
  // Releasing the song also stops it if it is playing.
  if (bgm != nullptr) destroy_midi(bgm);
  bgm = nullptr;
  ReleaseSample(laserbeep);
  ReleaseSample(hitpow);
  ReleaseSample(explode);
}
