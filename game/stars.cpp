// stars: starfield motion and spawning, background position.
#include "game/stars.h"

#include <cstdlib>

#include "game/random.h"
#include "game/ship.h"
#include "world/screen.h"
#include "world/tables.h"

constexpr float BG_STEP = 0.5f;

float bgx = BG_START_Y;

static void MoveStars() {
  double factor = MOVE_TURBO ? 2 : 1;
  for (int i = 0; i < starcount; i++) {
    CStar& star = starfield[i];
    star.y = static_cast<int>(star.y + factor * star.vy);
    // The star that moves into the freed slot waits until the next tick.
    if (star.y > SCREEN_BOTTOM) RemoveFromTable(starfield, starcount, i);
  }
}

// The random draws happen even when the table is full, so a full table changes no other
// random value the tick hands out.
static void AddStar() {
  int column = GameRandom() % SCREEN_WIDTH;
  int speed = GameRandom() % 5 + 3;
  int size = GameRandom() % 2;
  if (starcount >= MAX_STARS) return;
  CStar& star = starfield[starcount];
  star.y = 0;
  star.x = column;
  star.vy = static_cast<float>(speed);
  star.width = size;
  star.height = size;
  starcount++;
}

// Every value bgx takes is a multiple of 0.5, so the float steps are exact.
static void SlideBackground() {
  bgx += BG_STEP;
  if (bgx > BG_LOWEST_Y) bgx = BG_START_Y;
}

void ProcessStars() {
  MoveStars();
  for (int n = 0; n < STARS_PER_TICK; n++) AddStar();
  SlideBackground();
}
