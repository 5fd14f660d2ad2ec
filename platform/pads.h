// pads: game pads found, read and lost again through the library's joystick driver.
#pragma once

// How often the devices are looked over for a pad plugged in (or one pulled out and in
// again): a pad plugged in during play steers within this time.
constexpr int PAD_RESCAN_MS = 1000;

// Reads the pads once, into pad_held, pad_pressed and pad_connected (game/input.h) and the
// pause buttons.
// The first call, and one every PAD_RESCAN_MS after it, looks at the kernel's joystick
// devices (/dev/input/js0 to js7) and opens every pad there anew when they have changed; a
// pad pulled out is let go of at the next call, all its controls released. With no pad
// connected it costs a clock reading, says nothing and fills in nothing.
void PollPads();

// Whether a pad's Start or Select was held at the last PollPads (game/pause.h says what
// they do).
bool PadStartHeld();
bool PadSelectHeld();

// Closes every pad; the next PollPads looks for them again.
void StopPads();
