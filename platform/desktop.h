// desktop: the game's window as the desktop sees it: full screen, focus, the display's end.
#pragma once

// Gives the window the library is about to create the game's name and class (the desktop
// matches its launcher and icon by the class); before the library starts, which creates it
// then, once.
void NameGameWindow(const char* name, const char* window_class);

// Sets the graphics mode as a window of the first monitor's size (RandR's primary, else the
// first Xinerama head) that asks the window manager for its full-screen state (EWMH), holds
// no keyboard or pointer grab, and carries the game's name and class; clears it to black.
// With no window manager running, it places the window on that monitor and takes the
// keyboard focus itself. A window not shown within 10 s ends the game with one line and
// status 1. From then on the picture follows the window's size (platform/window_picture.h),
// the window's focus moves window_focused and its presses of P and Pause count in
// pause_key_presses (game/pause.h), and a lost display ends the game with one line and
// status 1. Returns false, with allegro_error set, where the mode cannot be set.
bool OpenGameWindow();

// Leaves full screen for a window of the largest whole multiple of 640x480 that the window's
// monitor holds, centred and resizable; called again, goes back to full screen on it.
void ToggleFullScreen();

// The library's background thread (platform/background_thread.h) feeds the sound device every
// 10 ms, whatever there is to play. Held, it sleeps until let go (the sound device runs dry,
// silent): what a paused game wants. Let go of it before the program ends: the library waits
// for the thread at exit. Nothing happens before the window is open.
void HoldLibraryThread(bool held);

// Reads the window's events that have come in (keys, focus, resizes, the close button). Once
// the window is open, only the thread that opened it reads them, and only here: the library's
// background thread, which read them every 10 ms before it fed the sound device (a round trip
// to the X server first), now only sends on what the library drew, so the sound no longer
// waits on the X server. The loop calls it at the top of every pass, so that a pass's ticks
// see a key pressed just before them.
void ReadWindowEvents();
