// frame: composing each frame and presenting it in one of three buffering modes.
#pragma once

#include <allegro.h>

// 0 back buffer copied to the screen, 1 page flipping, 2 triple buffering. Chosen at build
// time; start-up falls back to 0 where the display cannot give the pages a mode needs.
extern int animation_type;
// The video page drawn last, 0 to 2 for page1 to page3; modes 1 and 2 advance it.
extern int current_page;

// Where the background picture is drawn: columns BG_X on, at row bgx (game/stars.h).
constexpr int BG_X = 20;
constexpr int BG_WIDTH = 600;
constexpr int BG_HEIGHT = 400;

// The bitmap the next frame is drawn on, advancing current_page in modes 1 and 2.
BITMAP* NextDrawTarget();

// Composes one frame from the current state and presents it. Reads the world only; the
// page index is the one thing it changes. Needs screen and the start-up surfaces.
void Draw();
