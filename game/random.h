// random: the game's random source.
#pragma once

#include <cstdlib>

// The standard library's rand() cut to 0 .. 32767. The game's arithmetic is built on that
// range (the explosion cloud drifts only up and to the left because of it, and the spawn
// odds assume it), while glibc's rand() reaches 2^31 - 1. Seeded with srand() as usual.
inline int GameRandom() { return std::rand() & 0x7FFF; }
