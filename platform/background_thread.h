// background_thread: the library's background thread, made by the game: asleep between its
// rounds instead of looking every millisecond whether the next is due.
#pragma once

// The library runs its background work (feeding the sound device, and whatever else a driver
// registers) on one thread, every 10 ms, under its own "interrupts" switch. Its own thread
// wakes every millisecond to see whether 10 ms have passed: a thousand wake-ups a second,
// 2% of a core on their own. The game defines the library's background manager itself (the
// library looks it up by name, `_bg_man_pthreads`, which the game's definition overrides),
// with the same rounds, switch and registration, asleep until each round is due.
//
// True when the library runs its background work on the game's thread: where the X system
// driver is up.
bool BackgroundThreadIsOurs();
