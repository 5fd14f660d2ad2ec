// objects: the one record shape shared by the ship, asteroids, lasers and stars.
#pragma once

#include <allegro.h>

// What a record is (its type).
constexpr int TYPE_SHIP = 0;
constexpr int TYPE_ASTEROID = 1;

// Where a record is in its life (its state); the collision pass moves it between these.
constexpr int STATE_NORMAL = 0;
constexpr int STATE_EXPLODING = 1;  // shown as explosion frame `counter` instead of its sprite
constexpr int STATE_SPENT = 2;      // has struck the ship and tests nothing more

// An exploding record's counter runs through the explosion frames, one a tick; each frame is
// a square this many pixels wide, drawn at the record's (x, y).
constexpr int EXPLOSION_FRAMES = 64;
constexpr int EXPLOSION_SIZE = 80;

// How CGameObject::Draw draws a record (its drawtype). Any other value draws nothing.
constexpr int DRAW_STRIP = 0;  // frame counter / delay of a horizontal strip
constexpr int DRAW_WHOLE = 1;  // the top-left width x height area of the sprite

// Every live thing is a plain value of this shape; subclasses differ only in how they draw.
// Copies (construction and assignment) move the fifteen fields and never the class, so a
// table slot keeps drawing the way its table constructed it whatever is copied into it.
class CGameObject {
 public:
  int type = TYPE_SHIP;
  int state = STATE_NORMAL;
  int x = 0;       // left edge, screen pixels
  int y = 0;       // top edge, screen pixels
  int width = 0;   // drawn size and collision box
  int height = 0;  //
  float vx = 0;    // pixels per tick
  float vy = 0;    // pixels per tick, positive downward
  int damage = 0;  // shields the other record loses in a collision
  int shields = 0;
  int frames = 0;   // frames in the animation strip
  int counter = 0;  // animation clock in ticks; explosion frame while exploding
  int drawtype = DRAW_STRIP;
  int delay = 0;             // ticks per strip frame; at least 1 for DRAW_STRIP
  BITMAP* sprite = nullptr;  // borrowed from the loaded assets, never released here

  // Masked blit of the current strip frame (DRAW_STRIP) or of the top-left width x height
  // area (DRAW_WHOLE) at (x, y); the library clips whatever falls outside either bitmap.
  virtual void Draw(BITMAP* target);
};

// The player's ship is built as a CShip but stored in a CGameObject slot, where it draws
// the same way; the class exists so the record says what it is where it is made.
class CShip : public CGameObject {};

// A background star: a white square covering (x, y) to (x + width, y + height).
class CStar : public CGameObject {
 public:
  void Draw(BITMAP* target) override;
};

// A laser in flight: a red bar two pixels wide and 17 tall whose bottom-right pixel is (x, y).
class CLaser : public CGameObject {
 public:
  void Draw(BITMAP* target) override;
};
