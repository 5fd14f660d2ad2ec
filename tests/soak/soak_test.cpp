// soak_test: a million ticks of the game with random keys and the real random source, every
// invariant checked after every tick, frames drawn along the way, lives played over and over.
#include <allegro.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "game/assets.h"
#include "game/effects.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/reset.h"
#include "support/headless.h"
#include "support/key_buffer.h"
#include "support/stand_ins.h"
#include "world/tables.h"

namespace {

// Keys a player uses, each held and released for random stretches of ticks. The keys come
// from their own generator so that the game's random source is the game's alone.
constexpr int kKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_LSHIFT};
constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

class KeyScript {
 public:
  explicit KeyScript(unsigned seed) : rng_(seed) {
    for (int& left : ticks_left_) left = Duration();
  }

  void Step() {
    for (int k = 0; k < kKeyCount; k++) {
      if (--ticks_left_[k] > 0) continue;
      key[kKeys[k]] = key[kKeys[k]] ? 0 : 1;
      if (key[kKeys[k]]) key_buffer::holds_key = true;  // once the player has touched a key
      ticks_left_[k] = Duration();
    }
  }

 private:
  // Mostly taps and short holds, sometimes a long one (up to 3 s).
  int Duration() {
    std::uniform_int_distribution<int> shortish(1, 40), longish(41, 200), pick(0, 4);
    return pick(rng_) == 0 ? longish(rng_) : shortish(rng_);
  }

  std::mt19937 rng_;
  int ticks_left_[kKeyCount];
};

// A new game: every global as start-up leaves it, and a fresh ship.
void NewLife() {
  ResetGameState();
  key_buffer::holds_key = false;
  InitPlayerShip();
}

// Every rule that must hold between ticks; empty when all do.
std::string BrokenInvariant(long life_ticks, bool was_dead) {
  if (objectcount < 0 || objectcount > MAX_OBJECTS) return "objectcount out of its table";
  if (lasercount < 0 || lasercount > MAX_LASERS) return "lasercount out of its table";
  if (starcount < 0 || starcount > MAX_STARS) return "starcount out of its table";
  if (player != &objects[0]) return "player no longer designates slot 0";
  if (was_dead && !DEAD) return "DEAD was reset";
  if (!DEAD) {
    if (objectcount < 1 || objects[0].type != TYPE_SHIP) return "the living ship is not in slot 0";
    if (objects[0].shields < 1 || objects[0].shields > SHIP_SHIELDS) return "ship shields";
  }
  for (int i = DEAD ? 0 : 1; i < objectcount; i++) {
    if (objects[i].type == TYPE_SHIP) return "a ship record in slot " + std::to_string(i);
  }
  for (int i = 0; i < objectcount; i++) {
    if (objects[i].state == STATE_EXPLODING)
      return "record " + std::to_string(i) + " entered the exploding state";
  }
  if (bgx < BG_START_Y || bgx > BG_LOWEST_Y || std::floor(bgx * 2) != bgx * 2) {
    return "bgx " + std::to_string(bgx) + " off its cycle";
  }
  if (distance != (life_ticks + 99) / 100) {
    return "distance " + std::to_string(distance) + " after " + std::to_string(life_ticks);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const long total_ticks = argc > 1 ? std::atol(argv[1]) : 1000000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2]))
                                 : static_cast<unsigned>(std::time(nullptr));
  if (!StartLibraryHeadless("soak_test")) return 1;
  // Frames go to memory: a screen-sized bitmap stands in for the screen.
  testworld::MakeStandInAssets();
  testworld::MakeStandInSurfaces(true);
  animation_type = ANIMATION_BACK_BUFFER;
  sound_ready = false;
  if (!generate_explosions()) return 1;

  std::printf("soak: %ld ticks, seed %u (rerun: soak_test %ld %u)\n", total_ticks, seed,
              total_ticks, seed);
  std::srand(seed);
  KeyScript keys(seed);
  std::mt19937 restart_rng(seed + 1);
  std::uniform_int_distribution<int> dead_phase(70,
                                                600);  // a second or more of play without the ship

  const auto start = std::chrono::steady_clock::now();
  constexpr long kDrawEvery = 31;  // not a divisor of the countdowns, so frames vary
  long lives = 1, life_ticks = 0, dead_ticks = 0, alive_ticks = 0, frames = 0;
  long longest_life = 0, max_objects = 0, max_lasers = 0, max_stars = 0;
  int dead_for = 0, dead_limit = dead_phase(restart_rng);
  NewLife();
  for (long tick = 1; tick <= total_ticks; tick++) {
    const bool was_dead = DEAD;
    keys.Step();
    SimulateTick();
    life_ticks++;
    const std::string broken = BrokenInvariant(life_ticks, was_dead);
    if (!broken.empty()) {
      std::fprintf(stderr, "soak: FAILED at tick %ld (life %ld, tick %ld of it): %s\n", tick, lives,
                   life_ticks, broken.c_str());
      return 1;
    }
    max_objects = std::max<long>(max_objects, objectcount);
    max_lasers = std::max<long>(max_lasers, lasercount);
    max_stars = std::max<long>(max_stars, starcount);
    if (tick % kDrawEvery == 0) {
      Draw();
      frames++;
    }
    if (!DEAD) {
      alive_ticks++;
      continue;
    }
    dead_ticks++;
    if (dead_for == 0) longest_life = std::max(longest_life, life_ticks);
    if (++dead_for < dead_limit) continue;
    lives++;
    life_ticks = 0;
    dead_for = 0;
    dead_limit = dead_phase(restart_rng);
    NewLife();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: passed: %ld ticks (%ld with the ship, %ld after it), %ld lives, longest "
      "%ld ticks; %ld frames drawn; peak counts: %ld objects, %ld lasers, %ld stars; "
      "%.1f s\n",
      total_ticks, alive_ticks, dead_ticks, lives, longest_life, frames, max_objects, max_lasers,
      max_stars, seconds);
  return 0;
}
