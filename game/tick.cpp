// tick: the order of one simulation step.
#include "game/tick.h"

#include "game/asteroids.h"
#include "game/input.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"

void SimulateTick() {
  if (!DEAD) {
    // Nothing reads the key buffer and pad_pressed never clears, so once the player has
    // pressed a key or a pad control this stays true.
    if (AnyPressYet()) DoKeyboard();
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
