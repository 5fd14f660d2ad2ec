// scale: the 640x480 picture fitted to a screen of any size, in its own shape.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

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

// How many of `n` target columns each of `m` source columns covers under NearestSource, in
// order (0 for a source column no target column takes, where the target is the smaller).
std::vector<int> ColumnRuns(int n, int m);

// Target pixels that StretchRow may write past the end of its row: the room to leave there.
constexpr int STRETCH_SLACK = 8;

// One row of 16-bit pixels, each converted by `table` (indexed by the 16-bit colour) and
// repeated over the target columns `runs` (ColumnRuns) gives it: the nearest-neighbour stretch
// of the row. `target` holds the row's width plus STRETCH_SLACK pixels.
void StretchRow(const uint16_t* source, const std::vector<int>& runs, const uint32_t* table,
                uint32_t* target);

// Fills the whole of `to` with `from` stretched over it, each pixel of `to` taking the
// pixel of `from` under its centre (nearest neighbour). Both are 16-bit memory bitmaps;
// equal sizes give an exact copy.
void ScalePicture(BITMAP* from, BITMAP* to);
