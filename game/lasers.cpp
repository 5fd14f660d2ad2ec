// lasers: the shot, its sound, its flight and what it hits.
#include "game/lasers.h"

#include "game/assets.h"
#include "game/effects.h"
#include "game/input.h"
#include "game/ship.h"
#include "game/timing.h"
#include "world/screen.h"
#include "world/tables.h"

constexpr int MUZZLE_LEFT = 20;
constexpr int MUZZLE_SPACING = 10;
constexpr int HIT_BOX_EXTENSION = 15;  // below an object's bottom edge

int laseroffset = 0;
int score = 0;

// Maps a position in 0 .. range onto low .. low + span, through a float quotient.
static int ScaleThroughFloat(int position, double range, double span, double low) {
  float quotient = static_cast<float>(position / range);
  return static_cast<int>(quotient * span + low);
}

// Across the ship's whole range of columns and rows.
int LaserPan(int x) { return ScaleThroughFloat(x, SHIP_MAX_X, 210.0, 20.0); }

int LaserVolume(int y) { return ScaleThroughFloat(y, SHIP_MAX_Y, 90.0, 70.0); }

void FireLaser() {
  if (!ticcmd.fire || lasertimer != 0) return;
  AddLaser(laseroffset * MUZZLE_SPACING + player->x + MUZZLE_LEFT, player->y, 0, LASER_SPEED);
  PlayEffect(laserbeep, LaserVolume(player->y), LaserPan(player->x), 1000);
}

void AddLaser(int x, int y, int vx, int vy) {
  if (lasercount < MAX_LASERS) {
    CLaser& laser = lasers[lasercount];
    laser.x = x;
    laser.y = y;
    laser.vx = static_cast<float>(vx);
    laser.vy = static_cast<float>(vy);
    lasercount++;
  }
  laseroffset = laseroffset == 0 ? 1 : 0;
  lasertimer = LASER_COOLDOWN;
}

// Strict on every side: a laser level with an edge misses.
static bool LaserHits(const CLaser& laser, const CGameObject& target) {
  return target.x < laser.x && laser.x < target.x + target.width &&
         laser.y < target.y + target.height + HIT_BOX_EXTENSION && target.y < laser.y;
}

// A laser hits at most one record, the one with the lowest index, and is gone after it.
static void HitFirstTarget(int i) {
  for (int j = 0; j < objectcount; j++) {
    if (!LaserHits(lasers[i], objects[j])) continue;
    RemoveLaser(i);
    objects[j].shields--;
    PlayEffect(hitpow, 255, 127, 1000);
    // Exactly 0: a record already at or below 0 awaits the sweep and scores nothing more.
    if (objects[j].shields == 0) {
      RemoveObject(j);
      score++;
    }
    return;
  }
}

void ProcessLasers() {
  for (int i = 0; i < lasercount; i++) {
    CLaser& laser = lasers[i];
    laser.x += static_cast<int>(laser.vx);
    laser.y += static_cast<int>(laser.vy);
    if (laser.y < 0 || laser.y > SCREEN_BOTTOM) {
      RemoveLaser(i);
      continue;
    }
    HitFirstTarget(i);
  }
}
