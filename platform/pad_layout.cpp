// pad_layout: finding a pad's controls by their kernel codes and reading them as the game's.
// The kernel's input codes share their names with the library's key constants, of which this
// file needs none.
#define ALLEGRO_NO_KEY_DEFINES

#include "platform/pad_layout.h"

#include <linux/input-event-codes.h>

#include <cstddef>

static int IndexOf(const std::vector<int>& codes, int code) {
  for (std::size_t i = 0; i < codes.size(); i++) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return PAD_NONE;
}

CPadLayout LayoutFromCodes(const std::vector<int>& axis_codes,
                           const std::vector<int>& button_codes) {
  CPadLayout layout;
  if (button_codes.empty()) {
    layout.stick_x = layout.stick_y = layout.fire = PAD_NONE;
    return layout;
  }
  layout.stick_x = IndexOf(axis_codes, ABS_X);
  layout.stick_y = IndexOf(axis_codes, ABS_Y);
  layout.hat_x = IndexOf(axis_codes, ABS_HAT0X);
  layout.hat_y = IndexOf(axis_codes, ABS_HAT0Y);
  layout.dpad_left = IndexOf(button_codes, BTN_DPAD_LEFT);
  layout.dpad_right = IndexOf(button_codes, BTN_DPAD_RIGHT);
  layout.dpad_up = IndexOf(button_codes, BTN_DPAD_UP);
  layout.dpad_down = IndexOf(button_codes, BTN_DPAD_DOWN);
  layout.shoulder_left = IndexOf(button_codes, BTN_TL);
  layout.shoulder_right = IndexOf(button_codes, BTN_TR);
  layout.start = IndexOf(button_codes, BTN_START);
  layout.select = IndexOf(button_codes, BTN_SELECT);
  return layout;
}

// The library hands a pad's axes out stick by stick, each stick taking the next one or two
// of the device's axes in order, and keeps no more than its sticks hold.
static const JOYSTICK_AXIS_INFO* Axis(const JOYSTICK_INFO& pad, int number) {
  if (number < 0) return nullptr;
  for (int s = 0; s < pad.num_sticks && s < MAX_JOYSTICK_STICKS; s++) {
    const JOYSTICK_STICK_INFO& stick = pad.stick[s];
    if (number < stick.num_axis) return &stick.axis[number];
    number -= stick.num_axis;
  }
  return nullptr;
}

static int Position(const JOYSTICK_INFO& pad, int axis) {
  const JOYSTICK_AXIS_INFO* info = Axis(pad, axis);
  return info == nullptr ? 0 : info->pos;
}

static bool Down(const JOYSTICK_INFO& pad, int button) {
  return button >= 0 && button < pad.num_buttons && button < MAX_JOYSTICK_BUTTONS &&
         pad.button[button].b != 0;
}

void ReadPad(const JOYSTICK_INFO& pad, const CPadLayout& layout, CPadReading& reading) {
  const int x = Position(pad, layout.stick_x);
  const int y = Position(pad, layout.stick_y);
  const int hat_x = Position(pad, layout.hat_x);
  const int hat_y = Position(pad, layout.hat_y);
  const bool left = x < -PAD_DEAD_ZONE || hat_x < -PAD_DEAD_ZONE || Down(pad, layout.dpad_left);
  const bool right = x > PAD_DEAD_ZONE || hat_x > PAD_DEAD_ZONE || Down(pad, layout.dpad_right);
  const bool up = y < -PAD_DEAD_ZONE || hat_y < -PAD_DEAD_ZONE || Down(pad, layout.dpad_up);
  const bool down = y > PAD_DEAD_ZONE || hat_y > PAD_DEAD_ZONE || Down(pad, layout.dpad_down);
  bool any_button = false;
  for (int b = 0; b < pad.num_buttons && b < MAX_JOYSTICK_BUTTONS; b++) {
    any_button = any_button || pad.button[b].b != 0;
  }
  CTicCmd& held = reading.held;
  held.left = held.left || left;
  held.right = held.right || right;
  held.up = held.up || up;
  held.down = held.down || down;
  held.fire = held.fire || Down(pad, layout.fire);
  held.turbo = held.turbo || Down(pad, layout.shoulder_left) || Down(pad, layout.shoulder_right);
  reading.start = reading.start || Down(pad, layout.start);
  reading.select = reading.select || Down(pad, layout.select);
  reading.pressed = reading.pressed || any_button || left || right || up || down;
}
