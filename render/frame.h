// frame: composing each frame and presenting it by the animation type.
#pragma once

#include <allegro.h>

// The animation type: how a finished frame reaches the screen.
constexpr int ANIMATION_BACK_BUFFER = 0;       // drawn on s, then copied to the screen
constexpr int ANIMATION_PAGE_FLIPPING = 1;     // drawn on page1 and page2 in turn, each shown
constexpr int ANIMATION_TRIPLE_BUFFERING = 2;  // page1 to page3 in turn, each requested

// One of the ANIMATION_ values, chosen at build time (STARSHOAL_ANIMATION_TYPE); start-up
// falls back to ANIMATION_BACK_BUFFER where the display cannot give the pages a type needs.
extern int animation_type;
// The video page drawn last, 0 to 2 for page1 to page3; the page types advance it.
extern int current_page;

// The surfaces frames are drawn on, made by start-up at the screen's size: the back buffer,
// and the video pages (null where the display offers fewer pages).
extern BITMAP* s;
extern BITMAP* page1;
extern BITMAP* page2;
extern BITMAP* page3;

// Where the background picture is drawn: columns BG_X on, at row bgx (game/stars.h).
constexpr int BG_X = 20;
constexpr int BG_WIDTH = 600;
constexpr int BG_HEIGHT = 400;

// The bitmap the next frame is drawn on, advancing current_page for the page types.
BITMAP* NextDrawTarget();

// Composes one frame from the current state and presents it. Reads the world only; the
// page index is the one thing it changes. Needs screen and the start-up surfaces.
void Draw();
