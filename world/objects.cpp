// objects: how each kind of record draws itself.
#include "world/objects.h"

void CGameObject::Draw(BITMAP* target) {
  if (drawtype == DRAW_STRIP) {
    // Each strip frame lasts delay ticks and sits width pixels along, so counter 7 with delay 2
    // and width 50 copies frame 3 from x 150.
    int strip_x = (counter / delay) * width;
    masked_blit(sprite, target, strip_x, 0, x, y, width, height);
  } else if (drawtype == DRAW_WHOLE) {
    masked_blit(sprite, target, 0, 0, x, y, width, height);
  }
}

void CStar::Draw(BITMAP* target) {
  // Both corners are inclusive, so a width of 1 fills a 2x2 square.
  rectfill(target, x, y, x + width, y + height, makecol16(255, 255, 255));
}

void CLaser::Draw(BITMAP* target) { rectfill(target, x, y, x - 1, y - 16, makecol16(255, 0, 0)); }
