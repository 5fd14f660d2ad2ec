// ship: the player's ship, its movement flags and the ship's inertia, limits and friction.
#pragma once

#include "world/objects.h"

// The ship's slot in objects (slot 0), set by InitPlayerShip and left there for the rest of
// the game (only ResetGameState, starting another, clears it): after the ship is removed it
// designates whatever record has moved into that slot.
extern CGameObject* player;

// The ship's record as the sweep last found it, kept when the ship is destroyed so the
// status display can go on showing the ship's own values.
extern CGameObject lost_ship;

// Directions held (on the keyboard or a pad) at the last sampling; they keep their values
// whenever DoKeyboard is not called.
extern bool MOVE_LEFT;
extern bool MOVE_RIGHT;
extern bool MOVE_UP;
extern bool MOVE_DOWN;
extern bool MOVE_TURBO;  // left Shift or a shoulder button: faster stars

// The playfield in which the ship's top-left corner is kept. Fixed numbers, not taken from
// the ship's picture: at SHIP_MAX_Y the lower part of the ship hangs below the screen.
constexpr int SHIP_MAX_X = 590;
constexpr int SHIP_MAX_Y = 470;
constexpr int SHIP_START_X = 300;
constexpr int SHIP_START_Y = 400;
constexpr int SHIP_SHIELDS = 10;

// Builds the ship from the loaded sprite and appends it to the empty objects table.
void InitPlayerShip();

// Takes the tick's one sample of the player's intent (ticcmd), copies its directions and
// turbo into the MOVE_ flags, then fires if it asks to.
void DoKeyboard();

// Changes the ship's velocity from the flags and pulls its position back into the
// playfield; the move itself happens in ProcessObjects, so a tick can end just outside.
void ProcessMovement();
