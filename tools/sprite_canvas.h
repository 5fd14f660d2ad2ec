// Supersampled sprite painting onto Allegro bitmaps with a crisp magenta mask.
#pragma once

#include <allegro.h>

#include <functional>
#include <string>

#include "asset_math.h"

// What a painter reports for one point of the picture.
struct Sample {
  bool solid;
  bool glows;  // Emissive parts (engine flames) are left out of the dark silhouette edge.
  Rgb colour;
};

using SamplePainter = std::function<Sample(double x, double y)>;

// Creates a 24-bit memory bitmap filled with the transparent mask colour, or null.
BITMAP* create_masked_canvas(int width, int height);

// Paints the rectangle [left, left+width) x [top, top+height) of `canvas` from `painter`,
// which is called in the rectangle's own coordinates. Edge pixels stay either fully
// masked or fully solid so the game's masked blits show no pink fringe.
void paint_sprite(BITMAP* canvas, int left, int top, int width, int height,
                  const SamplePainter& painter, double edge_darkening);

// Saves as a 24-bit BMP; prints the failure and returns false if it cannot.
bool save_canvas(BITMAP* canvas, const std::string& path);

int solid_colour(Rgb colour);
