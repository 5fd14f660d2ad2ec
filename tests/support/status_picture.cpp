// status_picture: the expected status display, written out line by line from its layout.
#include "support/status_picture.h"

namespace testworld {

void DrawExpectedStatus(BITMAP* bmp, const Readouts& shown) {
  // Every line is printed on an opaque colour-0 background, so each cell's background is compared
  // as well.
  if (shown.game_over) textprintf_ex(bmp, font, 290, 220, kRed, 0, "Game Over");
  textprintf_ex(bmp, font, 20, 20, kWhite, 0, "Distance: %d  Score: %d", shown.distance,
                shown.score);
  textprintf_ex(bmp, font, 20, 30, kWhite, 0, "FPS: %d", shown.fps);
  // The floats are widened to double for the %.2f conversions.
  textprintf_ex(bmp, font, 20, 420, kWhite, 0, "velocity: %.2f,%.2f", static_cast<double>(shown.vx),
                static_cast<double>(shown.vy));
  textprintf_ex(bmp, font, 20, 440, kWhite, 0, "laser count: %d", shown.lasers);
  textprintf_ex(bmp, font, 20, 460, kWhite, 0, "star count: %d", shown.stars);
  textprintf_ex(bmp, font, 580, 20, kWhite, 0, "Shields:");
  // The label is drawn even when there is no bar.
  if (shown.shields <= 0) return;
  // Above 5 the bar is blue, from 3 to 5 green, and at 1 or 2 red; 10 shields fill x 580..630 in
  // blue.
  int colour = shown.shields > 5 ? kBlue : shown.shields > 2 ? kGreen : kRed;
  rectfill(bmp, 580, 30, 580 + 5 * shown.shields, 38, colour);
}

int Differences(BITMAP* a, BITMAP* b, Rect area) {
  int wrong = 0;
  // Both bitmaps must cover the area, since both corners are included in the count.
  for (int y = area.y0; y <= area.y1; y++) {
    for (int x = area.x0; x <= area.x1; x++) {
      if (getpixel(a, x, y) != getpixel(b, x, y)) wrong++;
    }
  }
  return wrong;
}

}  // namespace testworld
