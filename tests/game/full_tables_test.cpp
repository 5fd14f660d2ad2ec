// full_tables_test: each table driven to capacity through the game's own tick, keeping its rules.
#include <gtest/gtest.h>

#include <vector>

#include "game/lasers.h"
#include "game/ship.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "support/key_buffer.h"
#include "support/world_fixture.h"
#include "world/tables.h"

// Writes past a table's end are left to AddressSanitizer, which the sanitizer build runs
// these tests under: a canary next to a static array cannot be placed portably. A frame is
// drawn with each table full, and its last slot must show on it.

using namespace testworld;

namespace {

using FullTablesTest = WorldTest;

// Asteroids never reach columns beyond 488, so a ship there is never struck.
constexpr int kSafeShipX = 560;
constexpr int kShipY = 400;
constexpr int kNoSpawn = 99;

// Records here carry a serial number in a column scripted as serial % cycle, with fewer
// than `cycle` serials live at once. In insertion order each column is a step of 1 or more
// ahead of the one before, and all the steps together stay within one cycle.
bool InInsertionOrder(const std::vector<int>& columns, int cycle) {
  int span = 0;
  for (size_t i = 1; i < columns.size(); i++) {
    int step = ((columns[i] - columns[i - 1]) % cycle + cycle) % cycle;
    if (step == 0) return false;
    span += step;
  }
  return span < cycle;
}

// Draws a frame with the table's last record moved, for that frame only, to a spot no other
// record covers, and says whether it showed there: records of a full table repeat their
// places, so only a place of its own tells whether the last slot was drawn.
testing::AssertionResult LastRecordDrawn(CGameObject& last, int colour) {
  const CGameObject kept = last;
  last.x = 300;
  last.y = 300;
  Draw();
  last = kept;
  if (getpixel(s, 300, 300) == colour) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the last slot of a full table was not drawn";
}

testing::AssertionResult ShipStillFirstAndWhole() {
  if (player != &objects[0]) return testing::AssertionFailure() << "player left slot 0";
  if (objectcount < 1 || objects[0].type != TYPE_SHIP) {
    return testing::AssertionFailure() << "slot 0 is not the ship";
  }
  if (DEAD || objects[0].shields != SHIP_SHIELDS) {
    return testing::AssertionFailure() << "the ship was struck";
  }
  for (int i = 1; i < objectcount; i++) {
    if (objects[i].type == TYPE_SHIP)
      return testing::AssertionFailure() << "a second ship in slot " << i;
  }
  return testing::AssertionSuccess();
}

// Resting asteroids fill all but the last kRoom slots; each has its own row, which the
// game never changes since they do not move, so their rows give their order.
constexpr int kRoom = 50;
constexpr int kResting = MAX_OBJECTS - 1 - kRoom;
int RestingRow(int k) { return -3000 + k; }

testing::AssertionResult ObjectsKeepTheirOrder() {
  if (objectcount > MAX_OBJECTS) return testing::AssertionFailure() << "count " << objectcount;
  for (int k = 0; k < kResting; k++) {
    const CGameObject& rock = objects[1 + k];
    if (rock.type != TYPE_ASTEROID || rock.vy != 0.0f || rock.y != RestingRow(k)) {
      return testing::AssertionFailure() << "resting asteroid " << k << " moved or was lost";
    }
  }
  std::vector<int> columns;
  for (int i = 1 + kResting; i < objectcount; i++) {
    if (objects[i].vy != 2.0f) return testing::AssertionFailure() << "slot " << i << " not new";
    columns.push_back(objects[i].x - 20);
  }
  if (!InInsertionOrder(columns, 440)) return testing::AssertionFailure() << "asteroids reordered";
  return testing::AssertionSuccess();
}

TEST_F(FullTablesTest, ObjectsFillWithSpawnsDropTheExtraAndDrainAgain) {
  PlaceShip(kSafeShipX, kShipY);
  for (int k = 0; k < kResting; k++) AddObject(Asteroid(20 + k % 440, RestingRow(k), 0.0f));
  ASSERT_EQ(objectcount, 1 + kResting);

  // Every tick spawns one asteroid at speed 2 (246 ticks on screen, far more than kRoom);
  // its column carries its serial number so the table's order can be read back.
  bool drawn_full = false;
  int ticks_full = 0;
  for (int serial = 0; serial < 400; serial++) {
    fakes::ScriptRand({0, serial % 440, 0});
    SimulateTick();
    ASSERT_TRUE(ShipStillFirstAndWhole()) << "tick " << serial;
    ASSERT_TRUE(ObjectsKeepTheirOrder()) << "tick " << serial;
    if (objectcount == MAX_OBJECTS) {
      ticks_full++;
      if (!drawn_full) {
        CGameObject& last = objects[MAX_OBJECTS - 1];
        EXPECT_TRUE(LastRecordDrawn(last, StripFrame(last.counter / last.delay)));
      }
      drawn_full = true;
    }
  }
  // Asteroids leave at the bottom every tick now, and the spawn after them refills the slot.
  ASSERT_GT(ticks_full, 0) << "the table never filled";
  EXPECT_EQ(objectcount, MAX_OBJECTS);

  // With spawning stopped, every moving asteroid leaves and only the resting ones stay.
  fakes::ScriptRand({});
  for (int t = 0; t < 260; t++) {
    SimulateTick();
    ASSERT_TRUE(ShipStillFirstAndWhole()) << "draining tick " << t;
    ASSERT_TRUE(ObjectsKeepTheirOrder()) << "draining tick " << t;
  }
  EXPECT_EQ(objectcount, 1 + kResting);
}

testing::AssertionResult StarsKeepTheirOrder() {
  if (starcount > MAX_STARS) return testing::AssertionFailure() << "count " << starcount;
  std::vector<int> columns;
  for (int i = 0; i < starcount; i++) {
    const CStar& star = starfield[i];
    if (star.vy != 3.0f || star.y > 480 || star.y % 3 != 0) {
      return testing::AssertionFailure() << "star " << i << " at row " << star.y;
    }
    columns.push_back(star.x);
  }
  if (!InInsertionOrder(columns, 640)) return testing::AssertionFailure() << "stars reordered";
  return testing::AssertionSuccess();
}

TEST_F(FullTablesTest, SlowestStarsFillTheFieldWhichStaysFullAndStreaming) {
  PlaceShip(kSafeShipX, kShipY);
  // Two stars a tick at speed 3 live 161 ticks: 322 would be on screen, more than the table.
  int serial = 0;
  int first_full = -1;
  for (int tick = 0; tick < 700; tick++) {
    fakes::ScriptRand({kNoSpawn, serial % 640, 0, 1, (serial + 1) % 640, 0, 0});
    serial += 2;
    SimulateTick();
    ASSERT_TRUE(fakes::RandExactlyConsumed()) << "tick " << tick;
    ASSERT_TRUE(StarsKeepTheirOrder()) << "tick " << tick;
    ASSERT_TRUE(ShipStillFirstAndWhole()) << "tick " << tick;
    if (first_full < 0 && starcount == MAX_STARS) {
      first_full = tick;
      EXPECT_TRUE(LastRecordDrawn(starfield[MAX_STARS - 1], kWhite));
    }
    if (first_full >= 0) {
      ASSERT_EQ(starcount, MAX_STARS) << "tick " << tick;
    }
  }
  ASSERT_GE(first_full, 0) << "the starfield never filled";
  // Still streaming: the newest star is this tick's, the oldest is about to leave.
  EXPECT_EQ(starfield[MAX_STARS - 1].y, 0);
  EXPECT_GT(starfield[0].y, 480 - 2 * 3 * 3);
}

testing::AssertionResult LasersStayInTheirTable() {
  if (lasercount > MAX_LASERS) return testing::AssertionFailure() << "count " << lasercount;
  for (int i = 0; i < lasercount; i++) {
    const CLaser& laser = lasers[i];
    const int left = player->x + 20;
    // Rows need not fall in slot order: a laser behind a removed one loses a move.
    if ((laser.x != left && laser.x != left + 10) || laser.y < 0 || laser.y > 480 ||
        (SHIP_MAX_Y - laser.y) % 12 != 0) {
      return testing::AssertionFailure() << "laser " << i << " at " << laser.x << "," << laser.y;
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(FullTablesTest, LasersFiredWithoutCoolDownFillTheTableAndAllLeave) {
  // From the lowest row a laser flies about 40 ticks; three a tick would need 120 slots.
  PlaceShip(kSafeShipX, SHIP_MAX_Y);
  key_buffer::holds_key = true;
  key[KEY_SPACE] = 1;
  int ticks_full = 0;
  for (int tick = 0; tick < 300; tick++) {
    lasertimer = 0;
    SimulateTick();
    for (int extra = 0; extra < 2; extra++) {
      lasertimer = 0;
      FireLaser();
    }
    ASSERT_TRUE(LasersStayInTheirTable()) << "tick " << tick;
    ASSERT_TRUE(ShipStillFirstAndWhole()) << "tick " << tick;
    if (lasercount == MAX_LASERS && ticks_full++ == 0) {
      EXPECT_TRUE(LastRecordDrawn(lasers[MAX_LASERS - 1], kRed));
    }
  }
  ASSERT_GT(ticks_full, 0) << "the laser table never filled";

  key[KEY_SPACE] = 0;
  for (int tick = 0; tick < 60; tick++) {
    SimulateTick();
    ASSERT_TRUE(LasersStayInTheirTable()) << "tick " << tick << " after release";
  }
  EXPECT_EQ(lasercount, 0);
  EXPECT_TRUE(ShipStillFirstAndWhole());
}

}  // namespace
