// loop: the main loop: pending ticks, then one frame, then a rest.
#include "shell/loop.h"

#include <allegro.h>

#include "game/tick.h"
#include "game/timing.h"
#include "render/frame.h"
#include "shell/away.h"

std::atomic<bool> close_requested{false};

void RunTickLoop() {
  while (!key[KEY_ESC] && !close_requested.load()) {
    ForgiveTimeAway(MonotonicNs());
    // Read afresh before every tick, so ticks that arrive meanwhile are caught up too; a stop
    // noticed meanwhile waits for the next pass, which knows its ticks.
    while (game_time.load() > 0 && !ContinuePending()) {
      SimulateTick();
      game_time.fetch_sub(1);
    }
    Draw();
    frame_count.fetch_add(1);
    // The library's sound thread needs the display lock each frame holds; unpaused, it starves.
    rest(LOOP_REST_MS);
  }
}
