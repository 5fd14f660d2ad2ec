// status_picture: the status display drawn by hand from its written layout, to compare with.
#pragma once

#include <allegro.h>

#include "support/world_fixture.h"

namespace testworld {

constexpr int kBlue = 0x001F;
constexpr int kGreen = 0x07E0;

// What the status display should show in one frame.
struct Readouts {
  int distance = 0;
  int score = 0;
  int fps = 0;
  float vx = 0;
  float vy = 0;
  int lasers = 0;
  int stars = 0;
  int shields = 10;  // the bar's length; no bar at 0 or below
  bool game_over = false;
};

// Draws the expected readouts onto `bmp`: "Game Over" when asked, the six text lines on
// opaque colour-0 cells at their places, then the shield bar in the colour its length calls for.
void DrawExpectedStatus(BITMAP* bmp, const Readouts& shown);

// How many pixels within `area` (both corners included) differ between `a` and `b`.
int Differences(BITMAP* a, BITMAP* b, Rect area);

}  // namespace testworld
