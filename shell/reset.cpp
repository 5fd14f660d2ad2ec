// reset: the one reset of every global the game changes, for tests, soaks and benchmarks.
#include "shell/reset.h"

#include <allegro.h>

#include "game/input.h"
#include "game/lasers.h"
#include "game/pause.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "platform/sound.h"
#include "render/frame.h"
#include "shell/away.h"
#include "shell/loop.h"
#include "world/tables.h"

// Puts every global the game changes back to its starting value: table slots are overwritten with
// default records before the counts are zeroed, then input, timing counters and flags are cleared,
// and the pause, its sound hold and the away records are reset last.
void ResetGameState() {
  for (CGameObject& record : objects) record = CGameObject{};
  for (CLaser& record : lasers) record = CLaser{};
  for (CStar& record : starfield) record = CStar{};
  objectcount = lasercount = starcount = 0;

  player = nullptr;
  lost_ship = CGameObject{};
  laseroffset = 0;
  score = 0;
  MOVE_LEFT = MOVE_RIGHT = MOVE_UP = MOVE_DOWN = MOVE_TURBO = false;
  for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
  ticcmd = pad_held = CTicCmd{};
  pad_pressed = pad_connected = false;

  game_time = 0;
  frame_count = 0;
  FPS = 0;
  last_tick_ns = 0;
  lasertimer = distancetimer = distance = 0;
  DEAD = false;
  // Left set, RunTickLoop would quit on its first pass.
  close_requested = false;
  current_page = 0;
  bgx = BG_START_Y;
  ResetPause();
  // The loop holds the sound while paused, so a reset taken mid-pause would otherwise leave the
  // next run silent.
  HoldSound(false);
  ResetAway();
}
