// asteroids: the per-tick rule for everything in objects: motion, animation, collisions,
// the sweep of spent records and the spawning of new asteroids.
#pragma once

constexpr int ASTEROID_WIDTH = 30;
constexpr int ASTEROID_HEIGHT = 28;
constexpr int ASTEROID_FRAMES = 28;
constexpr int ASTEROID_DELAY = 4;

// One tick of the objects table: moves and animates every record, removes asteroids below
// the screen, settles ship-asteroid collisions, sweeps out records with no shields left
// (setting DEAD when that is the ship) and, on about one tick in twenty, spawns an asteroid.
// Draws rand() once per tick, three times on a spawning tick.
void ProcessObjects();
