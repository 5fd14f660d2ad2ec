// window_picture: the picture sent to the game's window at whatever size the window has.
#pragma once

#include <allegro.h>

// After the mode is set: from now on the drawing window follows the size the desktop gives
// the game's window (a resize, a move to another monitor, a monitor's mode change, full
// screen on and off), and the picture is sent into it by SendWindowPicture instead of
// through the library's screen. Returns false, with nothing changed, where the window's
// visual is not one it can convert the picture for.
bool StartWindowPicture();

// Sends the 640x480 picture to the window: stretched by nearest neighbour to the largest
// area of its own shape that the window holds, centred, black around it, converted to the
// window's pixels in one pass exactly as the library converts its screen, and handed to the
// server on the game's own connection, without the library's X lock. Main thread only.
void SendWindowPicture(BITMAP* picture);

// Reads what the desktop did to the window since the last call; true, once, after the window
// was resized or exposed: its picture must be sent again even where the frame has not
// changed. Main thread only, once per loop pass.
bool WindowPictureStale();

// The window's size as the desktop last gave it.
void WindowSize(int* w, int* h);

// Lets the image and the connection go; the library's screen is the window's again.
void StopWindowPicture();
