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

// The surfaces frames are drawn on, made by start-up: the back buffer at the picture's own
// size (SCREEN_WIDTH by SCREEN_HEIGHT), and the video pages at the screen's size (null where
// the display offers fewer pages).
extern BITMAP* s;
extern BITMAP* page1;
extern BITMAP* page2;
extern BITMAP* page3;

// Made by start-up for the back buffer's way to the screen: `scaled`, the picture at the
// size it is shown at (null where the screen is the picture's size, which gets s itself, and
// where `send_picture` sends it).
extern BITMAP* scaled;

// Makes the surfaces once the mode is set: the back buffer `s`, `scaled` where the library's
// screen is not the picture's size and nothing else sends the picture (so set `send_picture`
// first), and the video pages, falling back to the back buffer (with a line on stderr) where
// the display has too few pages or no triple buffering. Returns what went wrong, or null.
const char* MakeSurfaces();

// Frees whatever MakeSurfaces made and sets it back to null.
void FreeSurfaces();

// Where the back buffer is sent instead of the library's screen, after the screen is
// released: set by start-up on a desktop whose window can change size under the game (null:
// the back buffer is copied to `screen`, scaled through `scaled` where sizes differ).
extern void (*send_picture)(BITMAP* picture);

// Where the background picture is drawn: columns BG_X on, at row bgx (game/stars.h).
constexpr int BG_X = 20;
constexpr int BG_WIDTH = 600;
constexpr int BG_HEIGHT = 400;

// The bitmap the next frame is drawn on, advancing current_page for the page types.
BITMAP* NextDrawTarget();

// Composes one frame from the current state and presents it. Reads the world only; of the
// game's state it changes the page index, and it puts the frame on the screen (the page shown,
// the screen, or the window's picture). Needs screen and the start-up surfaces. The loop
// calls it only when the picture can have changed, so every back buffer is presented: it
// goes to `send_picture` where one is set, else where the screen is not the picture's
// size it is scaled into `scaled` and sent centred; both after the screen is released.
void Draw();
