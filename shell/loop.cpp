// loop: the main loop: pending ticks, then one frame, then a rest.
#include "shell/loop.h"

#include <allegro.h>

#include "game/tick.h"
#include "game/timing.h"
#include "render/frame.h"
#include "shell/away.h"
#include "shell/desktop.h"
#include "shell/pads.h"
#include "shell/window_picture.h"

std::atomic<bool> close_requested{false};

// The pads are read at the top of every pass, so that their menu button ends the loop where
// Escape does, and the ticks of the pass see them as they are.
static bool QuitAsked() {
  PollPads();
  return key[KEY_ESC] || PadMenuHeld() || close_requested.load();
}

// F11 or Alt+Enter, once per press.
static bool switch_held = false;
static void SwitchFullScreenOnKey() {
  const bool held = key[KEY_F11] || (key[KEY_ENTER] && (key[KEY_ALT] || key[KEY_ALTGR]));
  if (held && !switch_held) ToggleFullScreen();
  switch_held = held;
}

void RunTickLoop() {
  while (!QuitAsked()) {
    SwitchFullScreenOnKey();
    // A window resized or uncovered shows its picture again, changed or not.
    if (WindowPictureStale()) ForgetPresentedFrame();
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
