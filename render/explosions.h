// explosions: the 64 explosion frames, painted once at start-up.
#pragma once

#include <allegro.h>

#include "world/objects.h"  // EXPLOSION_FRAMES, EXPLOSION_SIZE

// 80 x 80 frames, index 0 to 63; null until generate_explosions has run.
extern BITMAP* explosion[EXPLOSION_FRAMES];

// Paints all 64 frames from a cloud of 64 particles whose drift comes from the first 128
// values of rand(). Run after the graphics mode is set and before the random source is
// seeded, so every run paints the same frames. Returns false when a bitmap cannot be made
// (the frames made so far stay until FreeExplosionFrames).
bool generate_explosions();

// Frees the frames painted and sets them back to null.
void FreeExplosionFrames();
