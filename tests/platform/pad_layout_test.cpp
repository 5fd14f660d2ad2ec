// pad_layout_test: the common pads as the kernel reports them, read as the game's controls:
// which axis and button is which, the dead zone, the library's grouping of a pad's axes into
// sticks, and two pads at once.
// The kernel's input codes share their names with the library's key constants, of which this
// file needs none.
#define ALLEGRO_NO_KEY_DEFINES

#include "platform/pad_layout.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A pad model: its name and the kernel's codes for its axes and buttons, in the order the
// joystick device numbers them (ascending codes, as the kernel's joydev driver lists them).
struct Model {
  const char* name;
  std::vector<int> axes;
  std::vector<int> buttons;
};

const std::vector<int> kEightAxes = {ABS_X,  ABS_Y,  ABS_Z,     ABS_RX,
                                     ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};

// xpad: the triggers are the Z axes, the d-pad a hat, Start is button 7.
const Model kXbox360 = {"Xbox 360 pad",
                        kEightAxes,
                        {BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START,
                         BTN_MODE, BTN_THUMBL, BTN_THUMBR}};
// hid-playstation: the triggers are buttons 6 and 7 as well as axes; Options is button 9.
const Model kDualShock4 = {"DualShock 4",
                           kEightAxes,
                           {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_TL2,
                            BTN_TR2, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR}};
// A d-pad of four buttons after the others, as some drivers report it.
const Model kDpadButtons = {"d-pad as buttons",
                            {ABS_X, ABS_Y, ABS_RX, ABS_RY},
                            {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_TL2,
                             BTN_TR2, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR,
                             BTN_DPAD_UP, BTN_DPAD_DOWN, BTN_DPAD_LEFT, BTN_DPAD_RIGHT}};
// hid-generic's numbered buttons: nothing is named a shoulder or Start.
const Model kGeneric = {"generic USB pad",
                        {ABS_X, ABS_Y},
                        {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP, BTN_TOP2, BTN_PINKIE,
                         BTN_BASE, BTN_BASE2, BTN_BASE3, BTN_BASE4}};
// Some laptops present their accelerometer as a joystick: axes and no buttons.
const Model kAccelerometer = {"accelerometer", {ABS_X, ABS_Y, ABS_Z}, {}};

std::string Describe(const CPadLayout& l) {
  auto n = [](int v) { return v == PAD_NONE ? std::string("-") : std::to_string(v); };
  return "stick " + n(l.stick_x) + "," + n(l.stick_y) + " hat " + n(l.hat_x) + "," + n(l.hat_y) +
         " dpad l" + n(l.dpad_left) + " r" + n(l.dpad_right) + " u" + n(l.dpad_up) + " d" +
         n(l.dpad_down) + " fire " + n(l.fire) + " shoulders " + n(l.shoulder_left) + "," +
         n(l.shoulder_right) + " start " + n(l.start) + " select " + n(l.select);
}

TEST(PadLayoutTest, EachControlIsFoundByItsKernelCode) {
  const std::pair<Model, const char*> cases[] = {
      {kXbox360, "stick 0,1 hat 6,7 dpad l- r- u- d- fire 0 shoulders 4,5 start 7 select 6"},
      {kDualShock4, "stick 0,1 hat 6,7 dpad l- r- u- d- fire 0 shoulders 4,5 start 9 select 8"},
      {kDpadButtons,
       "stick 0,1 hat -,- dpad l15 r16 u13 d14 fire 0 shoulders 4,5 start 9 select 8"},
      {kGeneric, "stick 0,1 hat -,- dpad l- r- u- d- fire 0 shoulders -,- start - select -"},
      {kAccelerometer, "stick -,- hat -,- dpad l- r- u- d- fire - shoulders -,- start - select -"},
  };
  for (const auto& [model, expected] : cases) {
    EXPECT_EQ(Describe(LayoutFromCodes(model.axes, model.buttons)), expected) << model.name;
  }
  EXPECT_EQ(Describe(CPadLayout{}),
            "stick 0,1 hat -,- dpad l- r- u- d- fire 0 shoulders -,- start - select -")
      << "a pad whose codes cannot be read";
}

// The library's record of one pad, its axes grouped into sticks as its Linux driver does
// (src/linux/ljoy.c): each pair of axes a stick, the last axis alone when it has no partner,
// no more than its five sticks; positions scaled from the kernel's +-32767 to +-127.
class PadRecord {
 public:
  PadRecord(int axes, int buttons) {
    info_.num_buttons = buttons;
    int s = 0;
    for (int a = 0; s < MAX_JOYSTICK_STICKS && a < axes; s++) {
      const int width = a == axes - 1 ? 1 : 2;
      info_.stick[s].num_axis = width;
      for (int k = 0; k < width; k++) place_.push_back({s, k});
      a += width;
    }
    info_.num_sticks = s;
  }

  // The kernel's value for an axis, as the library stores it; axes the library does not
  // keep are left alone, as it leaves them.
  PadRecord& Axis(int axis, int value) {
    if (axis < static_cast<int>(place_.size())) {
      info_.stick[place_[axis].first].axis[place_[axis].second].pos = value * 127 / 32767;
    }
    return *this;
  }
  PadRecord& Press(int button) {
    info_.button[button].b = 1;
    return *this;
  }
  const JOYSTICK_INFO& info() const { return info_; }

 private:
  JOYSTICK_INFO info_ = {};
  std::vector<std::pair<int, int>> place_;  // stick and axis of each of the kernel's axes
};

// An Xbox 360 pad as it rests: triggers let go read fully negative.
PadRecord XboxAtRest() { return PadRecord(8, 11).Axis(2, -32767).Axis(5, -32767); }

struct Expect {
  bool left, right, up, down, fire, turbo, start, select, pressed;
};

std::string Flags(const CPadReading& r) {
  std::string out;
  const std::vector<std::pair<bool, const char*>> flags = {
      {r.held.left, "left "}, {r.held.right, "right "}, {r.held.up, "up "},
      {r.held.down, "down "}, {r.held.fire, "fire "},   {r.held.turbo, "turbo "},
      {r.start, "start "},    {r.select, "select "},    {r.pressed, "pressed "}};
  for (const auto& [on, name] : flags) {
    if (on) out += name;
  }
  return out.empty() ? "nothing" : out;
}

std::string Flags(const Expect& e) {
  CPadReading r;
  r.held.left = e.left;
  r.held.right = e.right;
  r.held.up = e.up;
  r.held.down = e.down;
  r.held.fire = e.fire;
  r.held.turbo = e.turbo;
  r.start = e.start;
  r.select = e.select;
  r.pressed = e.pressed;
  return Flags(r);
}

CPadReading Read(const PadRecord& pad, const Model& model) {
  CPadReading reading;
  ReadPad(pad.info(), LayoutFromCodes(model.axes, model.buttons), reading);
  return reading;
}

// 48 of 127 is the last position inside the dead zone: of the kernel's 32,767, 12,642 scales
// to 48 and 12,643 to 49.
TEST(PadLayoutTest, XboxPadStickHatAndButtons) {
  struct Case {
    const char* name;
    PadRecord pad;
    Expect expect;
  };
  const Case cases[] = {
      {"at rest, the triggers let go", XboxAtRest(), {}},
      {"stick left inside the dead zone", XboxAtRest().Axis(0, -12642), {}},
      {"stick left past it", XboxAtRest().Axis(0, -12643), {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"stick right inside the dead zone", XboxAtRest().Axis(0, 12642), {}},
      {"stick right past it", XboxAtRest().Axis(0, 12643), {0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"stick up (negative)", XboxAtRest().Axis(1, -32767), {0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"stick down, drifting right",
       XboxAtRest().Axis(1, 32767).Axis(0, 9000),
       {0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"stick to the corner",
       XboxAtRest().Axis(0, 23170).Axis(1, -23170),
       {0, 1, 1, 0, 0, 0, 0, 0, 1}},
      {"hat left", XboxAtRest().Axis(6, -32767), {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"hat down", XboxAtRest().Axis(7, 32767), {0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"right stick and triggers pushed",
       XboxAtRest().Axis(3, -32767).Axis(4, 32767).Axis(2, 32767),
       {}},
      {"A", XboxAtRest().Press(0), {0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"left shoulder", XboxAtRest().Press(4), {0, 0, 0, 0, 0, 1, 0, 0, 1}},
      {"right shoulder", XboxAtRest().Press(5), {0, 0, 0, 0, 0, 1, 0, 0, 1}},
      {"Back", XboxAtRest().Press(6), {0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"Start", XboxAtRest().Press(7), {0, 0, 0, 0, 0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Flags(Read(c.pad, kXbox360)), Flags(c.expect)) << c.name;
  }
}

TEST(PadLayoutTest, OtherLayoutsPutTheSameControlsElsewhere) {
  struct Case {
    const char* name;
    Model model;
    PadRecord pad;
    Expect expect;
  };
  const Case cases[] = {
      {"DualShock 4 cross", kDualShock4, PadRecord(8, 13).Press(0), {0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"DualShock 4 R2 as a button",
       kDualShock4,
       PadRecord(8, 13).Press(7),
       {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"DualShock 4 Options", kDualShock4, PadRecord(8, 13).Press(9), {0, 0, 0, 0, 0, 0, 1, 0, 1}},
      {"DualShock 4 Share", kDualShock4, PadRecord(8, 13).Press(8), {0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"d-pad button left", kDpadButtons, PadRecord(4, 17).Press(15), {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"d-pad button up", kDpadButtons, PadRecord(4, 17).Press(13), {0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"generic pad's first button",
       kGeneric,
       PadRecord(2, 10).Press(0),
       {0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"generic pad's fifth button",
       kGeneric,
       PadRecord(2, 10).Press(4),
       {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"generic pad's stick",
       kGeneric,
       PadRecord(2, 10).Axis(0, 32767),
       {0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"accelerometer tilted", kAccelerometer, PadRecord(3, 0).Axis(0, 32767).Axis(1, -32767), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Flags(Read(c.pad, c.model)), Flags(c.expect)) << c.name;
  }
}

// The library keeps ten axes of a pad at most (five sticks of two): a d-pad reported past
// them reads as centred rather than from beyond the record.
TEST(PadLayoutTest, AnAxisTheLibraryDoesNotKeepReadsCentred) {
  std::vector<int> axes = {ABS_X,   ABS_Y,     ABS_Z,     ABS_RX,   ABS_RY,    ABS_RZ,
                           ABS_GAS, ABS_BRAKE, ABS_WHEEL, ABS_MISC, ABS_HAT0X, ABS_HAT0Y};
  const Model wide = {"twelve axes", axes, kXbox360.buttons};
  const CPadLayout layout = LayoutFromCodes(wide.axes, wide.buttons);
  ASSERT_EQ(layout.hat_x, 10);
  PadRecord pad(12, 11);
  pad.Axis(10, -32767).Axis(11, 32767);
  EXPECT_EQ(Flags(Read(pad, wide)), "nothing");
  pad.Axis(0, 32767);
  EXPECT_EQ(Flags(Read(pad, wide)), "right pressed ");
}

// Two pads read into one reading play as one player: each adds what it holds, and opposing
// directions are both held, as the two arrow keys of an axis are.
TEST(PadLayoutTest, TwoPadsAddUp) {
  const CPadLayout layout = LayoutFromCodes(kXbox360.axes, kXbox360.buttons);
  CPadReading reading;
  ReadPad(XboxAtRest().Axis(0, -32767).info(), layout, reading);
  ReadPad(XboxAtRest().Axis(6, 32767).Press(0).info(), layout, reading);
  EXPECT_EQ(Flags(reading), "left right fire pressed ");

  CPadReading idle_first;
  ReadPad(XboxAtRest().info(), layout, idle_first);
  ReadPad(XboxAtRest().Press(7).info(), layout, idle_first);
  EXPECT_EQ(Flags(idle_first), "start pressed ");
}

}  // namespace
