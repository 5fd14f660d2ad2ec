// scene: deterministic scenes laid straight into the game's tables.
#include "bench/scene.h"

#include <cstdlib>
#include <random>

#include "game/assets.h"
#include "game/asteroids.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/frame.h"
#include "shell/reset.h"
#include "world/screen.h"
#include "world/tables.h"

// The scene's own generator: the game's rand() is left to the simulation being measured.
static std::mt19937 scatter;

static int Between(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(scatter);
}

static void AddStars(int count) {
  for (int i = 0; i < count && starcount < MAX_STARS; i++) {
    CStar& star = starfield[starcount++];
    star.x = Between(0, 639);
    star.y = Between(0, SCREEN_BOTTOM);
    star.vy = static_cast<float>(Between(3, 7));
    star.width = star.height = Between(0, 1);
  }
}

static void AddAsteroids(int count, int floor) {
  for (int i = 0; i < count; i++) {
    CGameObject rock;
    rock.type = TYPE_ASTEROID;
    rock.x = Between(20, 459);
    // Spread evenly over the rows so the scene looks the same whatever the count.
    rock.y = -10 + (floor + 10) * i / (count > 1 ? count - 1 : 1);
    rock.width = ASTEROID_WIDTH;
    rock.height = ASTEROID_HEIGHT;
    rock.vy = static_cast<float>(Between(2, 3));
    rock.damage = 1;
    rock.shields = 1;
    rock.frames = ASTEROID_FRAMES;
    rock.counter = Between(0, ASTEROID_FRAMES * ASTEROID_DELAY);
    rock.drawtype = DRAW_STRIP;
    rock.delay = ASTEROID_DELAY;
    rock.sprite = asteroid;
    AddObject(rock);
  }
}

static void AddLasers(int count, bool clear_of_asteroids) {
  for (int i = 0; i < count && lasercount < MAX_LASERS; i++) {
    CLaser& laser = lasers[lasercount++];
    if (clear_of_asteroids) {
      // Asteroids cover columns 20..488 at most; these lasers fly to the right of them, low
      // enough to stay on screen through a batch of 20 ticks.
      laser.x = Between(495, 639);
      laser.y = Between(245, SCREEN_BOTTOM);
    } else {
      // Alternate muzzles, one shot every 6 ticks at 12 pixels a tick: 72 pixels apart.
      laser.x = player->x + 20 + 10 * (i % 2);
      laser.y = player->y - 72 * i;
    }
    laser.vx = 0;
    laser.vy = static_cast<float>(LASER_SPEED);
  }
}

void BuildScene(const SceneShape& shape) {
  ResetGameState();
  scatter.seed(20261212);
  InitPlayerShip();
  AddStars(shape.stars);
  AddAsteroids(shape.asteroids, shape.asteroid_floor);
  AddLasers(shape.lasers, shape.lasers_clear_of_asteroids);
  bgx = kTypicalBackgroundY;
  // Readouts as wide as a few minutes of play make them.
  distance = 123;
  score = 45;
  FPS.store(12345);
}

struct WorldSnapshot {
  CGameObject objects[MAX_OBJECTS];
  CLaser lasers[MAX_LASERS];
  CStar stars[MAX_STARS];
  int objectcount, lasercount, starcount;
  float bgx;
  bool dead;
  int score, distance, distancetimer, lasertimer, laseroffset;
  CGameObject lost_ship;
};

WorldSnapshot* TakeSnapshot() {
  auto* snapshot = new WorldSnapshot;
  for (int i = 0; i < MAX_OBJECTS; i++) snapshot->objects[i] = objects[i];
  for (int i = 0; i < MAX_LASERS; i++) snapshot->lasers[i] = lasers[i];
  for (int i = 0; i < MAX_STARS; i++) snapshot->stars[i] = starfield[i];
  snapshot->objectcount = objectcount;
  snapshot->lasercount = lasercount;
  snapshot->starcount = starcount;
  snapshot->bgx = bgx;
  snapshot->dead = DEAD;
  snapshot->score = score;
  snapshot->distance = distance;
  snapshot->distancetimer = distancetimer;
  snapshot->lasertimer = lasertimer;
  snapshot->laseroffset = laseroffset;
  snapshot->lost_ship = lost_ship;
  return snapshot;
}

// Assignment copies the fields only, so every slot keeps its table's class.
void RestoreSnapshot(const WorldSnapshot* snapshot) {
  for (int i = 0; i < MAX_OBJECTS; i++) objects[i] = snapshot->objects[i];
  for (int i = 0; i < MAX_LASERS; i++) lasers[i] = snapshot->lasers[i];
  for (int i = 0; i < MAX_STARS; i++) starfield[i] = snapshot->stars[i];
  objectcount = snapshot->objectcount;
  lasercount = snapshot->lasercount;
  starcount = snapshot->starcount;
  bgx = snapshot->bgx;
  DEAD = snapshot->dead;
  score = snapshot->score;
  distance = snapshot->distance;
  distancetimer = snapshot->distancetimer;
  lasertimer = snapshot->lasertimer;
  laseroffset = snapshot->laseroffset;
  lost_ship = snapshot->lost_ship;
  // The same spawns and stars in every batch.
  std::srand(1);
}

void FreeSnapshot(WorldSnapshot* snapshot) { delete snapshot; }
