// stars: the streaming starfield and the background's slow slide.
#pragma once

#include "world/screen.h"

constexpr int STARS_PER_TICK = 2;

// Screen row of the background picture's top edge; ProcessStars slides it down, Draw reads it.
extern float bgx;

constexpr float BG_START_Y = -400.0f;         // the 400-pixel picture wholly above the screen
constexpr float BG_LOWEST_Y = SCREEN_HEIGHT;  // the picture wholly below the screen

// One tick: moves every star down by its speed (doubled while MOVE_TURBO), removes those
// below the screen, adds two new stars on the top row and advances the background. Draws
// rand() six times, after ProcessObjects' draws in the same tick.
void ProcessStars();
