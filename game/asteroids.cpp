// asteroids: motion, animation, collisions, the sweep and spawning in the objects table.
#include "game/asteroids.h"

#include <cstdlib>

#include "game/assets.h"
#include "game/effects.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/timing.h"
#include "world/screen.h"
#include "world/tables.h"

constexpr int SPAWN_CHANCE_IN_100 = 5;
constexpr int EXPLOSION_LAST_FRAME = EXPLOSION_FRAMES - 1;

// Sums in double precision, then truncates toward zero: an int plus a float would be
// summed in float, which loses precision for large coordinates.
static void Move(CGameObject& record) {
  record.x = static_cast<int>(static_cast<double>(record.x) + record.vx);
  record.y = static_cast<int>(static_cast<double>(record.y) + record.vy);
}

static void Animate(CGameObject& record) {
  if (record.drawtype != DRAW_STRIP || record.state == STATE_EXPLODING) return;
  record.counter++;
  if (record.counter > record.frames * record.delay) record.counter = 0;
}

static bool Overlap(const CGameObject& a, const CGameObject& b) {
  return b.x < a.x + a.width && a.x < b.x + b.width && b.y < a.y + a.height && a.y < b.y + b.height;
}

// Record i deals its damage to every record it overlaps. Once it has struck the ship it is
// spent and tests nothing more, so one asteroid costs the ship at most one shield.
static void CollideWithOthers(int i) {
  for (int j = 0; j < objectcount; j++) {
    CGameObject& self = objects[i];
    CGameObject& other = objects[j];
    if (j == i) continue;
    if (self.type == TYPE_ASTEROID && other.type == TYPE_ASTEROID) continue;
    if (self.state == STATE_SPENT) continue;
    if (Overlap(self, other)) {
      other.shields -= self.damage;
      PlayEffect(explode, 127, 127, 1000);
      if (other.type == TYPE_SHIP) self.state = STATE_SPENT;
    } else {
      // Any miss makes the record normal again, even an exploding one: odd, but the game's rule.
      self.state = STATE_NORMAL;
    }
  }
}

// Each step that removes record i ends its work for the pass; the record that moved into
// slot i waits until the next tick.
static void MainPass() {
  for (int i = 0; i < objectcount; i++) {
    CGameObject& record = objects[i];
    Move(record);
    Animate(record);
    if (record.state == STATE_EXPLODING) {
      if (record.counter < EXPLOSION_LAST_FRAME) {
        record.counter++;
      } else {
        RemoveObject(i);
        continue;
      }
    }
    if (record.type == TYPE_ASTEROID && record.y > SCREEN_BOTTOM) {
      RemoveObject(i);
      continue;
    }
    CollideWithOthers(i);
  }
}

// A record that moves into a swept slot is not looked at again until the next sweep.
static void Sweep() {
  for (int j = 0; j < objectcount; j++) {
    if (objects[j].shields > 0) continue;
    if (objects[j].type != TYPE_SHIP) {
      RemoveObject(j);
      continue;
    }
    // No burst takes the ship's place: nothing enters the exploding state. The explosion
    // frames, shown as they are painted, are an 80x80 red square that players read as a
    // drawing fault.
    DEAD = true;
    lost_ship = objects[j];
    RemoveObject(j);
  }
}

static void SpawnAsteroid() {
  if (GameRandom() % 100 >= SPAWN_CHANCE_IN_100) return;
  CGameObject rock;
  rock.type = TYPE_ASTEROID;
  rock.state = STATE_NORMAL;
  rock.x = GameRandom() % 440 + 20;
  rock.y = -10;
  rock.width = ASTEROID_WIDTH;
  rock.height = ASTEROID_HEIGHT;
  rock.vx = 0.0;
  rock.vy = static_cast<float>(GameRandom() % 2 + 2);
  rock.damage = 1;
  rock.shields = 1;
  rock.frames = ASTEROID_FRAMES;
  rock.counter = 0;
  rock.drawtype = DRAW_STRIP;
  rock.delay = ASTEROID_DELAY;
  rock.sprite = asteroid;
  AddObject(rock);
}

void ProcessObjects() {
  MainPass();
  Sweep();
  SpawnAsteroid();
}
