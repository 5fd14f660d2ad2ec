// asteroids_test: motion, animation, the bottom edge, collisions, the sweep and spawning.
#include "game/asteroids.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/assets.h"
#include "game/effects.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

class AsteroidsTest : public WorldTest {
 protected:
  // Every sound played so far, and each of them the collision sound (the explosion sample at
  // half volume, centred) as the game plays it.
  void ExpectCollisionSounds(size_t count) { ExpectSounds(count, explode, 127, 127); }
};

TEST_F(AsteroidsTest, SpawnDrawDecidesAndSetsUpTheNewAsteroid) {
  struct Case {
    const char* name;
    std::vector<int> draws;
    bool spawns;
    int x;
    float vy;
  };
  const Case cases[] = {
      {"remainder 4", {4, 100, 1}, true, 120, 3.0f},
      {"remainder 0, widest column", {0, 439, 0}, true, 459, 2.0f},
      {"104 gives remainder 4", {104, 440, 32767}, true, 20, 3.0f},
      // glibc's rand() reaches 2^31 - 1; the game keeps the low 15 bits, the range the odds
      // are built on (32772 alone would give remainder 72).
      {"draws beyond 32767 cut to 0..32767", {32772, 32868, 65537}, true, 120, 3.0f},
      {"remainder 5", {5}, false, 0, 0},
      {"remainder 99", {32699}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    PlaceShip(300, 400);
    AddObject(Asteroid(100, 100, 2.0f));
    fakes::ScriptRand(c.draws);
    ProcessObjects();
    EXPECT_TRUE(fakes::RandExactlyConsumed());
    ASSERT_EQ(objectcount, c.spawns ? 3 : 2);
    EXPECT_EQ(objects[1].y, 102);  // the older asteroid moved as usual
    if (!c.spawns) continue;
    const CGameObject& rock = objects[2];
    EXPECT_EQ(rock.type, TYPE_ASTEROID);
    EXPECT_EQ(rock.state, STATE_NORMAL);
    EXPECT_EQ(rock.x, c.x);
    EXPECT_EQ(rock.y, -10);
    EXPECT_EQ(rock.width, 30);
    EXPECT_EQ(rock.height, 28);
    EXPECT_EQ(rock.vx, 0.0f);
    EXPECT_EQ(rock.vy, c.vy);
    EXPECT_EQ(rock.damage, 1);
    EXPECT_EQ(rock.shields, 1);
    EXPECT_EQ(rock.frames, 28);
    EXPECT_EQ(rock.counter, 0);
    EXPECT_EQ(rock.drawtype, DRAW_STRIP);
    EXPECT_EQ(rock.delay, 4);
    EXPECT_EQ(rock.sprite, asteroid);
  }
}

TEST_F(AsteroidsTest, MotionTruncatesTowardZero) {
  struct Case {
    int x, y;
    float vx, vy;
    int x_after, y_after;
  };
  const Case cases[] = {
      {300, 100, 0.3f, 0, 300, 100},
      {300, 100, -0.3f, 0, 299, 100},
      {300, 100, -1.2f, 0, 298, 100},
      {300, 100, 1.2f, 0, 301, 100},
      {0, 100, -0.3f, 0, 0, 100},
      {300, -10, 0, 2.0f, 300, -8},
      {300, -10, 0, 0.5f, 300, -9},
      {300, 100, 0, 3.0f, 300, 103},
      // Summed in double: in float 16777217 would round to 16777216 first.
      {16777217, 100, 1.0f, 0, 16777218, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "x " << c.x << " y " << c.y << " vx " << c.vx << " vy " << c.vy);
    objectcount = 0;
    CGameObject rock = Asteroid(c.x, c.y, c.vy);
    rock.vx = c.vx;
    AddObject(rock);
    ProcessObjects();
    ASSERT_EQ(objectcount, 1);
    EXPECT_EQ(objects[0].x, c.x_after);
    EXPECT_EQ(objects[0].y, c.y_after);
  }
}

TEST_F(AsteroidsTest, StripCounterRunsOneToLastFrameTickThenWraps) {
  PlaceShip(500, 400);
  AddObject(Asteroid(100, 100, 0));
  std::vector<int> expected;
  for (int c = 1; c <= 112; c++) expected.push_back(c);
  expected.push_back(0);
  expected.push_back(1);
  std::vector<int> seen;
  for (size_t t = 0; t < expected.size(); t++) {
    ProcessObjects();
    seen.push_back(objects[1].counter);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(player->counter, 0);  // the ship is drawn whole and never animated
}

TEST_F(AsteroidsTest, BottomEdgeRemovesAsteroidsPastRow480InTheSameTick) {
  struct Case {
    const char* name;
    int type;
    int y;
    float vy;
    bool kept;
  };
  const Case cases[] = {
      {"asteroid reaching 480", TYPE_ASTEROID, 478, 2.0f, true},
      {"asteroid reaching 481", TYPE_ASTEROID, 478, 3.0f, false},
      {"asteroid from 480 to 482", TYPE_ASTEROID, 480, 2.0f, false},
      {"ship-type record past 480", TYPE_SHIP, 479, 3.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    CGameObject record = Asteroid(100, c.y, c.vy);
    record.type = c.type;
    AddObject(record);
    ProcessObjects();
    EXPECT_EQ(objectcount, c.kept ? 1 : 0);
  }
}

TEST_F(AsteroidsTest, RecordBehindARemovedOneWaitsATick) {
  AddObject(Asteroid(100, 479, 3.0f));  // leaves the screen this tick
  CGameObject behind = Asteroid(200, 100, 2.0f);
  behind.counter = 5;
  AddObject(behind);
  ProcessObjects();
  ASSERT_EQ(objectcount, 1);
  EXPECT_EQ(objects[0].x, 200);
  EXPECT_EQ(objects[0].y, 100);
  EXPECT_EQ(objects[0].counter, 5);
  ProcessObjects();
  EXPECT_EQ(objects[0].y, 102);
  EXPECT_EQ(objects[0].counter, 6);
}

TEST_F(AsteroidsTest, AsteroidRemovedAtTheBottomNeverStrikesTheShip) {
  PlaceShip(300, 460);
  AddObject(Asteroid(310, 479, 3.0f));
  ProcessObjects();
  EXPECT_EQ(objectcount, 1);
  EXPECT_EQ(player->shields, 10);
  ExpectCollisionSounds(1);  // only the ship's own test, against the asteroid's old place
}

TEST_F(AsteroidsTest, BoxesCollideOnlyWhenTheyOverlap) {
  struct Case {
    const char* name;
    int x, y;  // a still asteroid, 30 x 28, against the still ship at (300, 400), 50 x 48
    bool hit;
  };
  const Case cases[] = {
      {"touching the right edge", 350, 410, false},
      {"one pixel over the right edge", 349, 410, true},
      {"touching the left edge", 270, 410, false},
      {"one pixel over the left edge", 271, 410, true},
      {"touching the top edge", 310, 372, false},
      {"one pixel over the top edge", 310, 373, true},
      {"touching the bottom edge", 310, 448, false},
      {"one pixel over the bottom edge", 310, 447, true},
      {"one pixel corner overlap", 349, 447, true},
      {"touching corner", 350, 448, false},
      {"over one edge, touching the other", 349, 448, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    fakes::state().played.clear();
    PlaceShip(300, 400);
    AddObject(Asteroid(c.x, c.y, 0));
    ProcessObjects();
    EXPECT_EQ(player->shields, c.hit ? 9 : 10);
    ExpectCollisionSounds(c.hit ? 2 : 0);
    EXPECT_EQ(objectcount, c.hit ? 1 : 2);
  }
}

TEST_F(AsteroidsTest, ShipStrikesEveryAsteroidItOverlaps) {
  PlaceShip(300, 400);
  AddObject(Asteroid(300, 400, 0));
  AddObject(Asteroid(320, 412, 0));
  ProcessObjects();
  EXPECT_EQ(player->state, STATE_NORMAL);
  EXPECT_EQ(player->shields, 8);
  ExpectCollisionSounds(4);
  // The sweep takes the first; the second moves into its slot and waits for the next sweep.
  EXPECT_EQ(objectcount, 2);
  ProcessObjects();
  EXPECT_EQ(player->shields, 8);
  ExpectCollisionSounds(5);
  EXPECT_EQ(objectcount, 1);
}

TEST_F(AsteroidsTest, AsteroidsPassThroughEachOther) {
  PlaceShip(500, 400);
  AddObject(Asteroid(100, 100, 2.0f));
  AddObject(Asteroid(110, 110, 2.0f));
  ProcessObjects();
  ASSERT_EQ(objectcount, 3);
  EXPECT_EQ(objects[1].shields, 1);
  EXPECT_EQ(objects[2].shields, 1);
  EXPECT_EQ(objects[1].state, STATE_NORMAL);
  EXPECT_EQ(objects[2].state, STATE_NORMAL);
  ExpectCollisionSounds(0);
}

TEST_F(AsteroidsTest, ShipMovingIntoAsteroidCostsOneShieldWithTwoSounds) {
  PlaceShip(300, 400).vx = 6.0f;  // its right edge 350 reaches past the asteroid at 351
  AddObject(Asteroid(351, 400, 2.0f));
  ProcessObjects();
  EXPECT_EQ(player->shields, 9);
  ExpectCollisionSounds(2);
  EXPECT_EQ(objectcount, 1);
}

TEST_F(AsteroidsTest, AsteroidFallingOntoStillShipIsDestroyedNextTick) {
  PlaceShip(300, 400);
  AddObject(Asteroid(310, 371, 2.0f));  // bottom edge 399, then 401 after its move
  ProcessObjects();
  EXPECT_EQ(player->shields, 9);
  ExpectCollisionSounds(1);
  ASSERT_EQ(objectcount, 2);
  EXPECT_EQ(objects[1].state, STATE_SPENT);

  ProcessObjects();
  EXPECT_EQ(player->shields, 9);
  ExpectCollisionSounds(2);
  EXPECT_EQ(objectcount, 1);
}

TEST_F(AsteroidsTest, SpentAsteroidNeverDamagesButShipStillDestroysIt) {
  PlaceShip(300, 400);
  CGameObject spent = Asteroid(310, 371, 2.0f);
  spent.state = STATE_SPENT;
  AddObject(spent);
  ProcessObjects();  // its own move brings it onto the ship
  EXPECT_EQ(player->shields, 10);
  ExpectCollisionSounds(0);
  ASSERT_EQ(objectcount, 2);
  EXPECT_EQ(objects[1].state, STATE_SPENT);

  ProcessObjects();  // the ship's test finds it
  EXPECT_EQ(player->shields, 10);
  ExpectCollisionSounds(1);
  EXPECT_EQ(objectcount, 1);
}

TEST_F(AsteroidsTest, LastShieldEndsTheGameAndEmptiesTheShipsSlot) {
  PlaceShip(300, 400).shields = 1;
  player->vx = -1.5f;
  AddObject(Asteroid(310, 410, 0));     // on the ship
  AddObject(Asteroid(100, 100, 2.0f));  // elsewhere
  ProcessObjects();
  EXPECT_TRUE(DEAD);
  ASSERT_EQ(objectcount, 2);
  ASSERT_EQ(player, &objects[0]);
  EXPECT_EQ(objects[0].type, TYPE_ASTEROID);  // the struck asteroid moved into the ship's slot
  EXPECT_EQ(objects[0].x, 310);
  EXPECT_EQ(objects[1].x, 100);
  ExpectCollisionSounds(2);
  // The ship's own last record is kept; it moved to 298 before the asteroid struck.
  EXPECT_EQ(lost_ship.type, TYPE_SHIP);
  EXPECT_EQ(lost_ship.x, 298);
  EXPECT_EQ(lost_ship.vx, -1.5f);
  EXPECT_EQ(lost_ship.shields, 0);
  // Nothing takes the ship's place: no burst, no record in the exploding state.
  for (int i = 0; i < objectcount; i++)
    EXPECT_NE(objects[i].state, STATE_EXPLODING) << "slot " << i;

  ProcessObjects();  // the struck asteroid, spent and without shields, goes now
  ASSERT_EQ(objectcount, 1);
  EXPECT_EQ(objects[0].x, 100);
  EXPECT_EQ(objects[0].y, 104);

  // With only asteroids left nothing collides: no shields, states or sounds change.
  CGameObject spent_on_top = Asteroid(105, 106, 2.0f);
  spent_on_top.state = STATE_SPENT;
  AddObject(spent_on_top);
  for (int t = 0; t < 3; t++) ProcessObjects();
  ASSERT_EQ(objectcount, 2);
  EXPECT_EQ(objects[0].shields, 1);
  EXPECT_EQ(objects[1].shields, 1);
  EXPECT_EQ(objects[0].state, STATE_NORMAL);
  EXPECT_EQ(objects[1].state, STATE_SPENT);
  ExpectCollisionSounds(2);
  EXPECT_TRUE(DEAD);
}

// The game itself starts no explosion, but the exploding state keeps its rule: no strip
// animation, one explosion frame a tick up to the last, then the record goes in the 64th
// pass. It still moves and, with the ship gone, tests nothing, so it stays exploding; a
// rock falling beside it is untouched.
TEST_F(AsteroidsTest, ExplodingRecordShowsEveryFrameThenLeaves) {
  PlaceShip(300, 400).shields = 1;
  AddObject(Asteroid(310, 410, 0));     // on the ship
  AddObject(Asteroid(340, 250, 3.0f));  // falls on, untouched
  SimulateTick();
  ASSERT_TRUE(DEAD);
  for (int i = 0; i < objectcount; i++)
    ASSERT_NE(objects[i].state, STATE_EXPLODING) << "slot " << i;
  CGameObject blast = Asteroid(200, 100, 2.0f);
  blast.state = STATE_EXPLODING;
  blast.counter = 0;
  AddObject(blast);

  std::vector<int> counters;
  for (int t = 1; t <= 64; t++) {
    SCOPED_TRACE(testing::Message() << "tick " << t << " of the explosion");
    SimulateTick();
    int exploding = -1;
    for (int i = 0; i < objectcount; i++) {
      if (objects[i].state == STATE_EXPLODING) exploding = i;
    }
    const CGameObject& rock = objects[0];
    EXPECT_EQ(rock.y, 250 + 3 * (t + 1));
    EXPECT_EQ(rock.shields, 1);
    EXPECT_EQ(rock.state, STATE_NORMAL);
    if (exploding < 0) break;
    counters.push_back(objects[exploding].counter);
    EXPECT_EQ(objects[exploding].y, 100 + 2 * t);
  }
  std::vector<int> expected;
  for (int c = 1; c <= 63; c++) expected.push_back(c);
  EXPECT_EQ(counters, expected);
  EXPECT_EQ(objectcount, 1);  // only the falling rock is left
  ExpectCollisionSounds(2);   // the ship's strike and the asteroid's, nothing since
}

TEST_F(AsteroidsTest, SecondOfTwoAdjacentSpentRecordsLivesOneMoreTick) {
  PlaceShip(300, 400);
  CGameObject first = Asteroid(20, 100, 0);
  first.shields = 0;
  AddObject(first);
  CGameObject second = Asteroid(310, 369, 2.0f);  // reaches the ship on its second move
  second.shields = 0;
  AddObject(second);

  ProcessObjects();
  ASSERT_EQ(objectcount, 2);
  EXPECT_EQ(objects[1].x, 310);
  EXPECT_EQ(objects[1].y, 371);
  EXPECT_EQ(player->shields, 10);
  ExpectCollisionSounds(0);

  ProcessObjects();  // it still moves and strikes before the sweep takes it
  EXPECT_EQ(objectcount, 1);
  EXPECT_EQ(player->shields, 9);
  ExpectCollisionSounds(1);
}

TEST_F(AsteroidsTest, SilentGameStillSettlesCollisions) {
  struct Case {
    const char* name;
    bool ready;
    bool sample_loaded;
  };
  const Case cases[] = {{"no sound driver", false, true}, {"sample never loaded", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    sound_ready = c.ready;
    explode = c.sample_loaded ? &stand_in_explode : nullptr;
    PlaceShip(300, 400);
    AddObject(Asteroid(310, 410, 0));
    ProcessObjects();
    EXPECT_EQ(player->shields, 9);
    EXPECT_EQ(objectcount, 1);
    EXPECT_TRUE(fakes::state().played.empty());
  }
}

}  // namespace
