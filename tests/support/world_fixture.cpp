// world_fixture: the per-test reset of the game's globals and the test pictures.
#include "support/world_fixture.h"

#include <vector>

#include "game/assets.h"
#include "game/game_state.h"
#include "game/lasers.h"
#include "game/loop.h"
#include "game/ship.h"
#include "game/sound.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "world/tables.h"

namespace testworld {

int Paper() { return makecol16(20, 40, 60); }
int ShipBody() { return makecol16(40, 160, 220); }
int StripFrame(int frame) { return makecol16(8 + 8 * frame, 180, 60); }
int BgBody() { return makecol16(30, 60, 90); }
int BgTopLeft() { return makecol16(250, 120, 0); }
int BgTopRight() { return makecol16(0, 250, 120); }
int BgBottomLeft() { return makecol16(120, 0, 250); }
int BgBottomRight() { return makecol16(250, 250, 0); }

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

int Mismatches(BITMAP* bmp, Rect area, Rect inner, int inside, int outside) {
  int wrong = 0;
  for (int y = area.y0; y <= area.y1; y++) {
    for (int x = area.x0; x <= area.x1; x++) {
      bool in = x >= inner.x0 && x <= inner.x1 && y >= inner.y0 && y <= inner.y1;
      if (getpixel(bmp, x, y) != (in ? inside : outside)) wrong++;
    }
  }
  return wrong;
}

bool AllPixels(BITMAP* bmp, int colour) {
  for (int y = 0; y < bmp->h; y++) {
    for (int x = 0; x < bmp->w; x++) {
      if (getpixel(bmp, x, y) != colour) return false;
    }
  }
  return true;
}

CGameObject ShapeOfStarAndShip(BITMAP* picture) {
  CGameObject record;
  record.x = 10;
  record.y = 10;
  record.width = 4;
  record.height = 4;
  record.drawtype = DRAW_WHOLE;
  record.sprite = picture;
  return record;
}

}  // namespace testworld

using namespace testworld;

SAMPLE WorldTest::fake_explode{};
SAMPLE WorldTest::fake_laserbeep{};
SAMPLE WorldTest::fake_hitpow{};

static BITMAP* Filled(int w, int h, int colour) {
  BITMAP* bmp = create_bitmap(w, h);
  clear_to_color(bmp, colour);
  return bmp;
}

void WorldTest::SetUp() {
  fakes::Reset();
  ResetGameState();
  // A test that makes explosion frames frees them itself; none may leak into the next.
  for (BITMAP*& frame : explosion) frame = nullptr;

  animation_type = 0;

  sound_ready = true;
  explode = &fake_explode;
  laserbeep = &fake_laserbeep;
  hitpow = &fake_hitpow;
  bgm = nullptr;

  ship = Filled(kShipW, kShipH, ShipBody());
  rectfill(ship, kShipW - kMaskCorner, 0, kShipW - 1, kMaskCorner - 1, kMagenta);

  asteroid = create_bitmap(28 * 30, 28);
  for (int frame = 0; frame < 28; frame++) {
    rectfill(asteroid, frame * 30, 0, frame * 30 + 29, 27, StripFrame(frame));
  }

  bg = Filled(BG_WIDTH, BG_HEIGHT, BgBody());
  const int c = kBgCorner - 1;
  rectfill(bg, 0, 0, c, c, BgTopLeft());
  rectfill(bg, BG_WIDTH - 1 - c, 0, BG_WIDTH - 1, c, BgTopRight());
  rectfill(bg, 0, BG_HEIGHT - 1 - c, c, BG_HEIGHT - 1, BgBottomLeft());
  rectfill(bg, BG_WIDTH - 1 - c, BG_HEIGHT - 1 - c, BG_WIDTH - 1, BG_HEIGHT - 1, BgBottomRight());

  s = Filled(640, 480, kBlack);
  page1 = Filled(640, 480, kBlack);
  page2 = Filled(640, 480, kBlack);
  page3 = Filled(640, 480, kBlack);
  screen = Filled(640, 480, kBlack);
  canvas = Filled(640, 480, Paper());
}

void WorldTest::TearDown() {
  for (BITMAP** bmp : {&ship, &asteroid, &bg, &s, &page1, &page2, &page3, &screen, &canvas}) {
    destroy_bitmap(*bmp);
    *bmp = nullptr;
  }
  explode = laserbeep = hitpow = nullptr;
}

CGameObject& WorldTest::PlaceShip(int x, int y) {
  InitPlayerShip();
  player->x = x;
  player->y = y;
  return *player;
}

void WorldTest::ExpectSounds(size_t count, SAMPLE* sample, int volume, int pan) {
  const std::vector<fakes::PlayedSample>& played = fakes::state().played;
  ASSERT_EQ(played.size(), count);
  for (const fakes::PlayedSample& p : played) {
    EXPECT_EQ(p.sample, sample);
    EXPECT_EQ(p.vol, volume);
    EXPECT_EQ(p.pan, pan);
    EXPECT_EQ(p.freq, 1000);
    EXPECT_EQ(p.loop, 0);
  }
}
