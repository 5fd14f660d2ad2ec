// pad_layout: which of a game pad's axes and buttons steer, fire, speed the stars and pause.
#pragma once

#include <allegro.h>

#include <vector>

#include "game/input.h"

// How far from the centre, of the library's 127, a stick must be pushed to steer: a worn stick
// resting a little off centre, or one let go that springs back short of it, steers nothing.
constexpr int PAD_DEAD_ZONE = 48;

// Marks a control the pad does not have.
constexpr int PAD_NONE = -1;

// Where a pad's controls sit, by the joystick device's axis and button numbers, which the
// library's joy[] record keeps in the same order. The defaults are all that is assumed of a
// pad whose kernel codes cannot be read: the first two axes steer and button 0 fires.
struct CPadLayout {
  int stick_x = 0;  // the left stick
  int stick_y = 1;
  int hat_x = PAD_NONE;  // a d-pad that reports as two axes
  int hat_y = PAD_NONE;
  int dpad_left = PAD_NONE;  // a d-pad that reports as four buttons
  int dpad_right = PAD_NONE;
  int dpad_up = PAD_NONE;
  int dpad_down = PAD_NONE;
  int fire = 0;                  // the south face button (A, cross) on the common pads
  int shoulder_left = PAD_NONE;  // either shoulder speeds the stars
  int shoulder_right = PAD_NONE;
  int start = PAD_NONE;   // Start (Menu, Options, +): pauses and plays on
  int select = PAD_NONE;  // Select (Back, View, Share, Minus): quits while paused
};

// The layout from the kernel's code for each axis (ABS_X, ABS_HAT0X, ...) and each button
// (BTN_SOUTH, BTN_START, ...) in the device's order, as JSIOCGAXMAP and JSIOCGBTNMAP report
// them. Button 0 fires whatever its code. A device without buttons (a laptop's accelerometer
// shows up as a joystick) is no game pad: every control is PAD_NONE.
CPadLayout LayoutFromCodes(const std::vector<int>& axis_codes,
                           const std::vector<int>& button_codes);

// What the pads ask for at one reading.
struct CPadReading {
  CTicCmd held;          // directions beyond the dead zone, fire, a shoulder
  bool start = false;    // Start is down
  bool select = false;   // Select is down
  bool pressed = false;  // a button is down or a direction held: counts as a first key press
};

// Adds what `pad` holds, read through `layout`, to `reading`: a control held on any pad
// counts, so two pads play as one, as the keyboard and a pad do. Axes and buttons the
// library does not keep for the pad read as released.
void ReadPad(const JOYSTICK_INFO& pad, const CPadLayout& layout, CPadReading& reading);
