// stars: the streaming starfield and the background's slow slide.
#pragma once

constexpr int STARS_PER_TICK = 2;

// One tick: moves every star down by its speed (doubled while MOVE_TURBO), removes those
// below the screen, adds two new stars on the top row and advances the background. Draws
// rand() six times, after ProcessObjects' draws in the same tick.
void ProcessStars();
