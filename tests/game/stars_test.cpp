// stars_test: star motion, removal and spawning, and the background's slide and wrap.
#include "game/stars.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ship.h"
#include "game/tick.h"
#include "render/frame.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

using StarsTest = WorldTest;

// Stars are square: one size sets both width and height.
void PutStar(int slot, int x, int y, float speed, int size) {
  starfield[slot].x = x;
  starfield[slot].y = y;
  starfield[slot].vy = speed;
  starfield[slot].width = size;
  starfield[slot].height = size;
}

// What a spawned star should get from its draws; its y is checked as 0 separately.
struct NewStar {
  int x;
  float vy;
  int size;
};

// Counts and the background are reset so each tick starts empty. The star draws come three per
// star: 1279, 4, 0 give x 639, speed 7, size 0. These fit x = draw % 640, speed = 3 + draw % 5 and
// size = draw % 2. bgx ends one half-pixel slide from its start.
TEST_F(StarsTest, FirstTickAddsTwoStarsFromDrawsAfterTheSpawnTest) {
  struct Case {
    const char* name;
    std::vector<int> draws;  // the whole tick: asteroid draws, then the stars' six
    int asteroids;
    NewStar first, second;
  };
  const Case cases[] = {
      {"no asteroid", {50, 100, 2, 1, 1279, 4, 0}, 0, {100, 5.0f, 1}, {639, 7.0f, 0}},
      {"asteroid spawned first",
       {3, 10, 1, 0, 0, 0, 641, 32767, 32767},
       1,
       {0, 3.0f, 0},
       {1, 5.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    starcount = 0;
    bgx = BG_START_Y;
    InitPlayerShip();
    fakes::ScriptRand(c.draws);
    SimulateTick();
    EXPECT_TRUE(fakes::RandExactlyConsumed());
    EXPECT_EQ(objectcount, 1 + c.asteroids);
    ASSERT_EQ(starcount, 2);
    const NewStar expected[] = {c.first, c.second};
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(testing::Message() << "star " << k);
      EXPECT_EQ(starfield[k].x, expected[k].x);
      EXPECT_EQ(starfield[k].y, 0);
      EXPECT_EQ(starfield[k].vy, expected[k].vy);
      EXPECT_EQ(starfield[k].width, expected[k].size);
      EXPECT_EQ(starfield[k].height, expected[k].size);
    }
    EXPECT_EQ(bgx, -399.5f);
  }
}

// A star moved onto 480 stays; one moved past it, to 481 or 483, is removed. Turbo doubles the
// step: from 470 at speed 5 a star lands on 480 and stays. A removed star's slot 0 holds a new
// star at y 0.
TEST_F(StarsTest, StarFallsByItsSpeedDoubledInTurboAndGoesPastRow480) {
  struct Case {
    const char* name;
    int y;
    float speed;
    bool turbo;
    int y_after;  // -1: removed
  };
  const Case cases[] = {
      {"speed 5", 100, 5.0f, false, 105},         {"speed 5 turbo", 100, 5.0f, true, 110},
      {"reaches 480", 477, 3.0f, false, 480},     {"from 480 to 483", 480, 3.0f, false, -1},
      {"reaches 481", 478, 3.0f, false, -1},      {"turbo reaches 480", 470, 5.0f, true, 480},
      {"turbo reaches 481", 471, 5.0f, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    starcount = 1;
    PutStar(0, 50, c.y, c.speed, 0);
    MOVE_TURBO = c.turbo;
    ProcessStars();
    if (c.y_after < 0) {
      EXPECT_EQ(starcount, 2);  // only the two new ones
      EXPECT_EQ(starfield[0].y, 0);
    } else {
      EXPECT_EQ(starcount, 3);
      EXPECT_EQ(starfield[0].y, c.y_after);
    }
  }
}

// Removing slot 0 shifts the star behind into its place, and that star is skipped in the same
// pass. It stays at y 100 and falls to 105 only on the next call.
TEST_F(StarsTest, StarBehindARemovedOneFallsATickBehind) {
  starcount = 2;
  PutStar(0, 10, 478, 3.0f, 0);
  PutStar(1, 20, 100, 5.0f, 1);
  ProcessStars();
  ASSERT_EQ(starcount, 3);
  EXPECT_EQ(starfield[0].x, 20);
  EXPECT_EQ(starfield[0].y, 100);
  ProcessStars();
  EXPECT_EQ(starfield[0].y, 105);
}

// 479.5 still slides to 480. Only a pass that starts at 480 wraps, straight to -400 without the
// half step.
TEST_F(StarsTest, BackgroundSlidesHalfAPixelAndWrapsAfter480) {
  struct Case {
    float before, after;
  };
  const Case cases[] = {
      {-400.0f, -399.5f}, {-0.5f, 0.0f}, {479.0f, 479.5f}, {479.5f, 480.0f}, {480.0f, -400.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bgx " << c.before);
    bgx = c.before;
    ProcessStars();
    EXPECT_EQ(bgx, c.after);
  }
}

// With every slot full, the six draws are still taken and both new stars are dropped; the last
// slot and the lasers are left as they were.
TEST_F(StarsTest, FullStarfieldStaysFullAndStillDrawsItsSixValues) {
  for (int k = 0; k < MAX_STARS; k++) PutStar(k, k, 200, 0.0f, 1);
  starcount = MAX_STARS;
  fakes::ScriptRand({1, 2, 3, 4, 5, 6});
  ProcessStars();
  EXPECT_EQ(starcount, MAX_STARS);
  EXPECT_TRUE(fakes::RandExactlyConsumed());
  EXPECT_EQ(starfield[MAX_STARS - 1].x, MAX_STARS - 1);
  EXPECT_EQ(starfield[MAX_STARS - 1].y, 200);
  EXPECT_EQ(starfield[MAX_STARS - 1].width, 1);
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(lasers[0].y, 0);

  // Once a star leaves, the next new star takes its place at the end.
  starfield[0].y = 480;
  // Speed 3 carries star 0 past 480. The others shift down, the first new star (draws 7, 0, 0)
  // takes the freed last slot, and the second is dropped.
  starfield[0].vy = 3.0f;
  fakes::ScriptRand({7, 0, 0, 8, 0, 0});
  ProcessStars();
  EXPECT_EQ(starcount, MAX_STARS);
  EXPECT_EQ(starfield[MAX_STARS - 1].x, 7);
  EXPECT_EQ(starfield[MAX_STARS - 1].y, 0);
  EXPECT_TRUE(fakes::RandExactlyConsumed());
}

}  // namespace
