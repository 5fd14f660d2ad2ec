// loading: the seven asset files checked and loaded, and everything start-up made released.
#include "shell/loading.h"

#include <allegro.h>

#include <cstdio>

#include "game/assets.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/asset_checks.h"

// One line naming the file, and what is wrong with it where that is known.
static bool CannotLoad(const char* file, const char* problem) {
  std::fprintf(stderr, "starshoal: cannot load %s from the current directory%s%s\n", file,
               problem != nullptr ? ": " : "", problem != nullptr ? problem : "");
  return false;
}

static bool Loaded(const void* handle, const char* file) {
  return handle != nullptr || CannotLoad(file, nullptr);
}

// The library's loaders believe every length a file states; a damaged file is turned away
// here, with what is wrong with it, before they see it.
static bool Intact(const char* file, const char* (*problem_of)(const FileBytes&)) {
  FileBytes bytes;
  if (!ReadWholeFile(file, bytes)) return CannotLoad(file, nullptr);
  const char* problem = problem_of(bytes);
  return problem == nullptr || CannotLoad(file, problem);
}

static bool LoadBitmap(BITMAP*& bitmap, const char* file) {
  if (!Intact(file, BitmapProblem)) return false;
  bitmap = load_bitmap(file, nullptr);
  return Loaded(bitmap, file);
}

static bool LoadSample(SAMPLE*& sample, const char* file) {
  if (!Intact(file, WaveProblem)) return false;
  sample = load_wav(file);
  return Loaded(sample, file);
}

bool LoadBitmaps() {
  return LoadBitmap(ship, "starship.bmp") && LoadBitmap(asteroid, "asteroid.bmp") &&
         LoadBitmap(bg, "bg.bmp");
}

bool LoadSounds() {
  if (!Intact("level1.mid", SongProblem)) return false;
  bgm = load_midi("level1.mid");
  if (!Loaded(bgm, "level1.mid")) return false;
  return LoadSample(laserbeep, "laser.wav") && LoadSample(hitpow, "hit.wav") &&
         LoadSample(explode, "explode.wav");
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
  ReleaseBitmap(shown);
  ReleaseBitmap(scaled);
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
