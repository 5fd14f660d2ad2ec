// ship: building the ship and turning held directions into its velocity.
#include "game/ship.h"

#include "game/assets.h"
#include "game/input.h"
#include "game/lasers.h"
#include "world/tables.h"

// Kept in double precision on purpose: each step is done in double and stored as float,
// and the friction band compares the stored float with the double 0.3. Float constants
// would give a different sequence of velocities.
constexpr double SHIP_STEP_X = 0.3;
constexpr double SHIP_BAND_X = 0.3;
constexpr double SHIP_STEP_Y = 0.25;
constexpr float SHIP_LIMIT_X = 6;
constexpr float SHIP_LIMIT_Y = 2;
constexpr int SHIP_DAMAGE = 100;

CGameObject* player = nullptr;
CGameObject lost_ship;
bool MOVE_LEFT = false;
bool MOVE_RIGHT = false;
bool MOVE_UP = false;
bool MOVE_DOWN = false;
bool MOVE_TURBO = false;

void InitPlayerShip() {
  CShip record;
  record.type = TYPE_SHIP;
  record.state = STATE_NORMAL;
  record.x = SHIP_START_X;
  record.y = SHIP_START_Y;
  record.width = ship->w;
  record.height = ship->h;
  record.vx = 0.0;
  record.vy = 0.0;
  record.damage = SHIP_DAMAGE;
  record.shields = SHIP_SHIELDS;
  record.frames = 0;
  record.counter = 0;
  record.drawtype = DRAW_WHOLE;
  record.delay = 0;
  record.sprite = ship;
  AddObject(record);
  player = &objects[objectcount - 1];
}

void DoKeyboard() {
  SampleTicCmd();
  MOVE_LEFT = ticcmd.left;
  MOVE_RIGHT = ticcmd.right;
  MOVE_UP = ticcmd.up;
  MOVE_DOWN = ticcmd.down;
  MOVE_TURBO = ticcmd.turbo;
  FireLaser();
}

static void Accelerate(CGameObject& ship_record) {
  if (MOVE_LEFT) ship_record.vx -= SHIP_STEP_X;
  if (MOVE_RIGHT) ship_record.vx += SHIP_STEP_X;
  if (MOVE_UP) ship_record.vy -= SHIP_STEP_Y;
  if (MOVE_DOWN) ship_record.vy += SHIP_STEP_Y;
}

// Acts on the position the last integration left, so the ship may overshoot by one tick.
static void ClampPosition(CGameObject& ship_record) {
  if (ship_record.x < 0) {
    ship_record.x = 0;
  } else if (ship_record.x > SHIP_MAX_X) {
    ship_record.x = SHIP_MAX_X;
  }
  if (ship_record.y < 0) {
    ship_record.y = 0;
  } else if (ship_record.y > SHIP_MAX_Y) {
    ship_record.y = SHIP_MAX_Y;
  }
}

static void LimitSpeed(CGameObject& ship_record) {
  if (ship_record.vx < -SHIP_LIMIT_X) ship_record.vx = -SHIP_LIMIT_X;
  if (ship_record.vx > SHIP_LIMIT_X) ship_record.vx = SHIP_LIMIT_X;
  if (ship_record.vy < -SHIP_LIMIT_Y) ship_record.vy = -SHIP_LIMIT_Y;
  if (ship_record.vy > SHIP_LIMIT_Y) ship_record.vy = SHIP_LIMIT_Y;
}

// The band is tested on the stepped value: below 0.6 the ship stops in one tick.
static void ApplyFrictionX(CGameObject& ship_record) {
  if (ship_record.vx < 0) {
    ship_record.vx += SHIP_STEP_X;
    if (ship_record.vx > -SHIP_BAND_X) ship_record.vx = 0;
  } else if (ship_record.vx > 0) {
    ship_record.vx -= SHIP_STEP_X;
    if (ship_record.vx < SHIP_BAND_X) ship_record.vx = 0;
  }
}

// Vertical speeds are multiples of 0.25, so the steps alone bring them to exactly 0.
static void ApplyFrictionY(CGameObject& ship_record) {
  if (ship_record.vy < 0) ship_record.vy += SHIP_STEP_Y;
  if (ship_record.vy > 0) ship_record.vy -= SHIP_STEP_Y;
}

void ProcessMovement() {
  CGameObject& ship_record = *player;
  Accelerate(ship_record);
  ClampPosition(ship_record);
  LimitSpeed(ship_record);
  if (MOVE_LEFT == MOVE_RIGHT) ApplyFrictionX(ship_record);
  if (MOVE_UP == MOVE_DOWN) ApplyFrictionY(ship_record);
}
