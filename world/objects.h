// objects: the one record shape shared by the ship, asteroids, lasers and stars.
#pragma once

#include <allegro.h>

// Every live thing is a plain value of this shape; subclasses differ only in how they draw.
// Copies (construction and assignment) move the fifteen fields and never the class, so a
// table slot keeps drawing the way its table constructed it whatever is copied into it.
class CGameObject {
 public:
  int type = 0;    // 0 the ship, 1 an asteroid
  int state = 0;   // 0 normal, 1 exploding, 2 spent
  int x = 0;       // left edge, screen pixels
  int y = 0;       // top edge, screen pixels
  int width = 0;   // drawn size and collision box
  int height = 0;  //
  float vx = 0;    // pixels per tick
  float vy = 0;    // pixels per tick, positive downward
  int damage = 0;  // shields the other record loses in a collision
  int shields = 0;
  int frames = 0;            // frames in the animation strip
  int counter = 0;           // animation clock in ticks; explosion frame while exploding
  int drawtype = 0;          // 0 one strip frame, 1 the whole bitmap, anything else nothing
  int delay = 0;             // ticks per strip frame; at least 1 when drawtype is 0
  BITMAP* sprite = nullptr;  // borrowed from the loaded assets, never released here

  // Masked blit of the current strip frame (drawtype 0) or of the top-left width x height
  // area (drawtype 1) at (x, y); the library clips whatever falls outside either bitmap.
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
