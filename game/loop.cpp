// loop: the main loop and the order of one tick.
#include "game/loop.h"

#include <allegro.h>

#include "game/asteroids.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/frame.h"

std::atomic<bool> close_requested{false};

void SimulateTick() {
  if (!DEAD) {
    // Nothing reads the key buffer, so once a key has been pressed this stays true.
    if (keypressed()) DoKeyboard();
    ProcessMovement();
  }
  ProcessLasers();
  ProcessObjects();
  ProcessStars();
  ProcessTimers();
  if (distancetimer == 0) {
    distance++;
    distancetimer = TICKS_PER_DISTANCE;
  }
}

void RunTickLoop() {
  while (!key[KEY_ESC] && !close_requested.load()) {
    // Read afresh before every tick, so ticks that arrive meanwhile are caught up too.
    while (game_time.load() > 0) {
      SimulateTick();
      game_time.fetch_sub(1);
    }
    Draw();
    frame_count.fetch_add(1);
    // The library's sound thread needs the display lock each frame holds; unpaused, it starves.
    rest(LOOP_REST_MS);
  }
}
