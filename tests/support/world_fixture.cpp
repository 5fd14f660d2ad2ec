// world_fixture: the per-test reset of the game's globals and the test pictures.
#include "support/world_fixture.h"

#include <vector>

#include "game/assets.h"
#include "game/effects.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/reset.h"
#include "support/fakes.h"
#include "world/tables.h"

namespace testworld {

int Mismatches(BITMAP* bmp, Rect area, Rect inner, int inside, int outside) {
  int wrong = 0;
  for (int y = area.y0; y <= area.y1; y++) {
    for (int x = area.x0; x <= area.x1; x++) {
      // The inner rectangle includes its edges, as the area does.
      bool in = x >= inner.x0 && x <= inner.x1 && y >= inner.y0 && y <= inner.y1;
      if (getpixel(bmp, x, y) != (in ? inside : outside)) wrong++;
    }
  }
  return wrong;
}

bool AllPixels(BITMAP* bmp, int colour) {
  for (int y = 0; y < bmp->h; y++) {
    for (int x = 0; x < bmp->w; x++) {
      // The check stops at the first pixel that differs.
      if (getpixel(bmp, x, y) != colour) return false;
    }
  }
  return true;
}

CGameObject ShapeOfStarAndShip(BITMAP* picture) {
  // Only the position, size, draw type and picture are set; every other field keeps its default.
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

void WorldTest::SetUp() {
  // The fakes and the game state are reset before any picture is made, so nothing recorded by the
  // last test remains.
  fakes::Reset();
  ResetGameState();
  // A test that makes explosion frames frees them itself; none may leak into the next.
  for (BITMAP*& frame : explosion) frame = nullptr;
  animation_type = ANIMATION_BACK_BUFFER;
  sound_ready = true;
  MakeStandInAssets();
  // The headless library has no screen, so one is made here.
  MakeStandInSurfaces(true);
  canvas = create_bitmap(640, 480);
  clear_to_color(canvas, Paper());
}

void WorldTest::TearDown() {
  ReleaseStandIns();
  destroy_bitmap(canvas);
  canvas = nullptr;
}

CGameObject& WorldTest::PlaceShip(int x, int y) {
  // The ship is built by the start-up routine first, so only its position differs from a new game.
  InitPlayerShip();
  player->x = x;
  player->y = y;
  return *player;
}

void WorldTest::ExpectSounds(size_t count, SAMPLE* sample, int volume, int pan) {
  const std::vector<fakes::PlayedSample>& played = fakes::state().played;
  // A wrong count stops this helper before the per-sample checks run, though the test itself goes
  // on.
  ASSERT_EQ(played.size(), count);
  for (const fakes::PlayedSample& p : played) {
    EXPECT_EQ(p.sample, sample);
    EXPECT_EQ(p.vol, volume);
    EXPECT_EQ(p.pan, pan);
    // Every effect is expected at frequency 1000 and played without looping.
    EXPECT_EQ(p.freq, 1000);
    EXPECT_EQ(p.loop, 0);
  }
}
