// stand_ins: pictures with a known colour at every pixel that matters, and stand-in samples.
#include "support/stand_ins.h"

#include <initializer_list>

#include "game/assets.h"
#include "render/frame.h"

namespace testworld {

// Each call recomputes its colour from the current pixel layout, so compare only against pictures
// made under the same layout.
int Paper() { return makecol16(20, 40, 60); }
int ShipBody() { return makecol16(40, 160, 220); }
// The red steps stay apart in 5 bits: frame 0 has red 8 (level 1) and frame 27 has red 224 (level
// 28).
int StripFrame(int frame) { return makecol16(8 + 8 * frame, 180, 60); }
int BgBody() { return makecol16(30, 60, 90); }
int BgTopLeft() { return makecol16(250, 120, 0); }
int BgTopRight() { return makecol16(0, 250, 120); }
int BgBottomLeft() { return makecol16(120, 0, 250); }
int BgBottomRight() { return makecol16(250, 250, 0); }

SAMPLE stand_in_laserbeep{};
SAMPLE stand_in_hitpow{};
SAMPLE stand_in_explode{};

// This records whether the screen was made here, so ReleaseStandIns frees only a screen it made.
static bool made_screen = false;

static BITMAP* Filled(int w, int h, int colour) {
  BITMAP* bmp = create_bitmap(w, h);
  clear_to_color(bmp, colour);
  return bmp;
}

void MakeStandInAssets() {
  ship = Filled(kShipW, kShipH, ShipBody());
  // With a 50 x 48 ship and a corner of 5, the magenta square covers x 45..49 and y 0..4.
  rectfill(ship, kShipW - kMaskCorner, 0, kShipW - 1, kMaskCorner - 1, makecol16(255, 0, 255));

  // The strip is 840 wide, and frame f fills x 30f through 30f + 29.
  asteroid = create_bitmap(28 * 30, 28);
  for (int frame = 0; frame < 28; frame++) {
    rectfill(asteroid, frame * 30, 0, frame * 30 + 29, 27, StripFrame(frame));
  }

  bg = Filled(BG_WIDTH, BG_HEIGHT, BgBody());
  // c is the corner's last index, 9, so each corner spans 10 pixels: on the 600-wide background
  // the right corners start at x 590.
  const int c = kBgCorner - 1;
  rectfill(bg, 0, 0, c, c, BgTopLeft());
  rectfill(bg, BG_WIDTH - 1 - c, 0, BG_WIDTH - 1, c, BgTopRight());
  rectfill(bg, 0, BG_HEIGHT - 1 - c, c, BG_HEIGHT - 1, BgBottomLeft());
  rectfill(bg, BG_WIDTH - 1 - c, BG_HEIGHT - 1 - c, BG_WIDTH - 1, BG_HEIGHT - 1, BgBottomRight());

  laserbeep = &stand_in_laserbeep;
  hitpow = &stand_in_hitpow;
  explode = &stand_in_explode;
  bgm = nullptr;
}

void MakeStandInSurfaces(bool screen_too) {
  s = Filled(640, 480, 0);
  page1 = Filled(640, 480, 0);
  page2 = Filled(640, 480, 0);
  page3 = Filled(640, 480, 0);
  // Only the headless library needs a screen made here; the other surfaces always start black.
  if (screen_too) screen = Filled(640, 480, 0);
  made_screen = screen_too;
}

CGameObject Asteroid(int x, int y, float vy) {
  CGameObject rock;
  rock.type = TYPE_ASTEROID;
  rock.state = STATE_NORMAL;
  rock.x = x;
  rock.y = y;
  rock.width = 30;
  rock.height = 28;
  rock.vx = 0;
  rock.vy = vy;
  rock.damage = 1;
  rock.shields = 1;
  rock.frames = 28;
  rock.counter = 0;
  rock.drawtype = DRAW_STRIP;
  rock.delay = 4;
  rock.sprite = asteroid;
  return rock;
}

void ReleaseStandIns() {
  // Each handle is destroyed and then nulled, so a second release cannot free a picture twice.
  for (BITMAP** bmp : {&ship, &asteroid, &bg, &s, &page1, &page2, &page3}) {
    destroy_bitmap(*bmp);
    *bmp = nullptr;
  }
  if (made_screen) {
    destroy_bitmap(screen);
    screen = nullptr;
    made_screen = false;
  }
  laserbeep = hitpow = explode = nullptr;
}

}  // namespace testworld
