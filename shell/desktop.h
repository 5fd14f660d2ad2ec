// desktop: the game's window as the desktop sees it: full screen, focus, the display's end.
#pragma once

// Sets the graphics mode as a window of the desktop's own size that asks the window
// manager for its full-screen state (EWMH), holds no keyboard or pointer grab, and carries
// the game's name and class; clears it to black. With no window manager running, it takes
// the keyboard focus itself. From then on the window's focus moves window_focused
// (shell/away.h), and a lost display ends the game with one line and status 1. Returns
// false, with allegro_error set, where the mode cannot be set.
bool OpenGameWindow();
