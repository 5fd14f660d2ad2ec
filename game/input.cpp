// input: one sample per tick of what the keyboard and the pads hold.
#include "game/input.h"

#include <allegro.h>

CTicCmd pad_held;
bool pad_pressed = false;
bool pad_connected = false;
CTicCmd ticcmd;

bool AnyPressYet() { return keypressed() != 0 || pad_pressed; }

void SampleTicCmd() {
  ticcmd.left = key[KEY_LEFT] != 0 || pad_held.left;
  ticcmd.right = key[KEY_RIGHT] != 0 || pad_held.right;
  ticcmd.up = key[KEY_UP] != 0 || pad_held.up;
  ticcmd.down = key[KEY_DOWN] != 0 || pad_held.down;
  ticcmd.fire = key[KEY_SPACE] != 0 || pad_held.fire;
  ticcmd.turbo = key[KEY_LSHIFT] != 0 || pad_held.turbo;
}
