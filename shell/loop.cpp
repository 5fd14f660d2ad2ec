// loop: the main loop: pending ticks, then one frame, then asleep until the next tick is due;
// paused, a frame only when what it shows changes, and a longer rest.
#include "shell/loop.h"

#include <allegro.h>

#include "game/input.h"
#include "game/pause.h"
#include "game/tick.h"
#include "game/timing.h"
#include "platform/desktop.h"
#include "platform/pads.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/window_picture.h"
#include "render/frame.h"
#include "shell/away.h"

std::atomic<bool> close_requested{false};

// The pads are read at the top of every pass, so that their buttons pause where the keys
// do, and the ticks of the pass see them as they are.
static bool QuitAsked() {
  PollPads();
  return key[KEY_ESC] || close_requested.load();
}

static CPauseControls PauseControlsNow() {
  CPauseControls now;
  now.key_pressed = pause_key_presses.exchange(0) > 0;
  now.start_held = PadStartHeld();
  now.select_held = PadSelectHeld();
  return now;
}

// F11 or Alt+Enter, once per press.
static bool switch_held = false;
static void SwitchFullScreenOnKey() {
  const bool held = key[KEY_F11] || (key[KEY_ENTER] && (key[KEY_ALT] || key[KEY_ALTGR]));
  if (held && !switch_held) ToggleFullScreen();
  switch_held = held;
}

// Paused, the tick timer is taken out: its ticks would only be dropped, and the library's
// timer thread would wake 67 times a second to count them. Only where a timer runs at all.
static bool ticks_held = false;
static void HoldTicks(bool held) {
  if (held == ticks_held || timer_driver == nullptr) return;
  ticks_held = held;
  if (held) {
    remove_int(game_timer);
  } else {
    install_int(game_timer, TICK_MS);
  }
}

// What a paused frame shows that can change while the world stands still; as made, what no
// frame shows (no readout is ever -1), so the first paused pass draws.
struct CPausedView {
  bool by_player = false;  // the help under "Paused"
  bool pad = false;        // its line for the pad
  int fps = -1;
  bool operator!=(const CPausedView& other) const {
    return by_player != other.by_player || pad != other.pad || fps != other.fps;
  }
};

// Whole milliseconds until the tick after the last one is due, rounded up so that the loop
// wakes after it; at least 1, so that a tick late or just due is looked for a millisecond on.
static unsigned MsBeforeNextTick(int64_t now_ns) {
  const int64_t left = last_tick_ns.load() + TICK_MS * NS_PER_MS - now_ns;
  if (left <= NS_PER_MS) return 1;
  return static_cast<unsigned>((left + NS_PER_MS - 1) / NS_PER_MS);
}

void RunTickLoop() {
  bool play_frame_due = true;  // the first frame of play, and of play after a pause
  CPausedView paused_view;
  for (;;) {
    ReadWindowEvents();
    if (QuitAsked() || StepPause(PauseControlsNow())) break;
    SwitchFullScreenOnKey();
    const bool paused = GamePaused();
    HoldSound(paused);
    HoldLibraryThread(paused);
    HoldTicks(paused);
    // A window resized or uncovered shows its picture again, changed or not.
    const bool stale = WindowPictureStale();
    ForgiveTimeAway(MonotonicNs());
    if (paused) {
      // The frames of a pause are not counted: the readout falls to 0 and stays there.
      const CPausedView view = {player_paused, pad_connected, FPS.load()};
      if (stale || view != paused_view) Draw();
      paused_view = view;
      play_frame_due = true;
      rest(PAUSED_REST_MS);
      continue;
    }
    paused_view = CPausedView{};
    // Read afresh before every tick, so ticks that arrive meanwhile are caught up too; a stop
    // noticed meanwhile waits for the next pass, which knows its ticks.
    while (game_time.load() > 0 && !ContinuePending()) {
      SimulateTick();
      game_time.fetch_sub(1);
      play_frame_due = true;
    }
    // The picture changes with a tick (the readout's new second shows with the next one), or
    // the window needs it again: any other frame would be the last one over again.
    if (play_frame_due || stale) {
      Draw();
      frame_count.fetch_add(1);
      play_frame_due = false;
    }
    // Asleep until the next tick is due, unless one came in the meantime.
    if (game_time.load() == 0) rest(MsBeforeNextTick(MonotonicNs()));
  }
  HoldLibraryThread(false);
  HoldTicks(false);
}
