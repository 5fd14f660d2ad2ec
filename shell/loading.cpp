// loading: the seven asset files checked and loaded, and everything start-up made released.
#include "shell/loading.h"

#include <allegro.h>

#include <cstdio>

#include "assets/asset_checks.h"
#include "assets/asset_reading.h"
#include "game/assets.h"

// One line naming the file, and what is wrong with it where that is known.
static bool CannotLoad(const char* file, const char* problem) {
  std::fprintf(stderr, "starshoal: cannot load %s from the current directory%s%s\n", file,
               problem != nullptr ? ": " : "", problem != nullptr ? problem : "");
  return false;
}

// The library's loaders believe every length a file states; a damaged file is turned away
// here, with what is wrong with it, and the library then reads the same bytes.
template <typename Asset>
static bool Load(Asset*& asset, const char* file, const char* (*problem_of)(const FileBytes&),
                 Asset* (*read)(const FileBytes&)) {
  FileBytes bytes;
  if (!ReadWholeFile(file, bytes)) return CannotLoad(file, nullptr);
  if (const char* problem = problem_of(bytes)) return CannotLoad(file, problem);
  asset = read(bytes);
  return asset != nullptr || CannotLoad(file, nullptr);
}

static bool LoadBitmap(BITMAP*& bitmap, const char* file) {
  return Load(bitmap, file, BitmapProblem, ReadBitmap);
}

static bool LoadSample(SAMPLE*& sample, const char* file) {
  return Load(sample, file, WaveProblem, ReadWave);
}

bool LoadBitmaps() {
  return LoadBitmap(ship, "starship.bmp") && LoadBitmap(asteroid, "asteroid.bmp") &&
         LoadBitmap(bg, "bg.bmp");
}

bool LoadSounds() {
  if (!Load(bgm, "level1.mid", SongProblem, ReadSong)) return false;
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
  ReleaseBitmap(ship);
  ReleaseBitmap(asteroid);
  ReleaseBitmap(bg);
  // Releasing the song also stops it if it is playing.
  if (bgm != nullptr) destroy_midi(bgm);
  bgm = nullptr;
  ReleaseSample(laserbeep);
  ReleaseSample(hitpow);
  ReleaseSample(explode);
}
