// tick: the order of one simulation step.
#include "game/tick.h"

#include <allegro.h>

#include "game/asteroids.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"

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
