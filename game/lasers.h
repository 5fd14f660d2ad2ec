// lasers: firing from the ship's two muzzles, laser flight and laser hits.
#pragma once

extern int laseroffset;  // muzzle of the next shot: 0 at the ship's x + 20, 1 at x + 30
extern int score;        // objects destroyed by laser hits this game; only ResetGameState clears it

constexpr int LASER_COOLDOWN = 6;  // ticks between shots while fire is held
constexpr int LASER_SPEED = -12;   // pixels per tick, upward

// The firing half of the keyboard step: with fire held and the cool-down at 0, fires a
// laser from the next muzzle and plays the shot panned and scaled by the ship's position.
void FireLaser();

// Pan (0 left - 255 right) and volume of the shot for a ship at column x / row y. The
// quotient is rounded to float on purpose: at x 413 the pan is 166, not 167.
int LaserPan(int x);
int LaserVolume(int y);

// Appends a laser and starts the cool-down; flips the muzzle. A full table drops the laser.
void AddLaser(int x, int y, int vx, int vy);

// One tick: moves every laser, removes those off screen, and hit-tests each against every
// record in objects (ship included, whatever its state). A hit removes the laser, costs the
// record one shield and plays the hit sound; a record brought to exactly 0 is removed and
// scores. The laser that moves into a freed slot waits until the next tick.
void ProcessLasers();
