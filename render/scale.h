// scale: the 640x480 picture fitted to a screen of any size, in its own shape.
#pragma once

#include <allegro.h>

// A rectangle of the screen, in screen pixels.
struct PictureArea {
  int x;
  int y;
  int w;
  int h;
};

// The largest area of the picture's own shape (SCREEN_WIDTH by SCREEN_HEIGHT) that fits a
// screen of the given size, centred: full height on a wide screen, full width on a tall
// one, and the picture's own size at (0, 0) on a screen of that size.
PictureArea FitPicture(int screen_w, int screen_h);

// The source column (or row) under the centre of target pixel `i` of `n`, from a source of
// `m`: the nearest-neighbour stretch every scaled picture of the game is made by.
int NearestSource(int i, int n, int m);

// Fills the whole of `to` with `from` stretched over it, each pixel of `to` taking the
// pixel of `from` under its centre (nearest neighbour). Both are 16-bit memory bitmaps;
// equal sizes give an exact copy.
void ScalePicture(BITMAP* from, BITMAP* to);
