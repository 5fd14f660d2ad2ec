// lasers_test: firing cadence and muzzles, the shot's sound, laser flight and laser hits.
#include "game/lasers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/ship.h"
#include "game/tick.h"
#include "game/timing.h"
#include "support/case_names.h"
#include "support/fakes.h"
#include "support/key_buffer.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

// Every case table names its cases; failure messages show the name.
template <typename Case>
auto operator<<(std::ostream& out, const Case& c) -> decltype(c.name, out) {
  // The decltype in the return type drops this overload for any type without a name member, so
  // only case structs print through it; the comma makes the result the stream itself.
  return out << c.name;
}

// Each test starts from a fresh world with the ship at (300, 400). That top edge is the row a
// fired laser starts from, and that place sets the shot's volume and pan.
class LasersTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PlaceShip(300, 400);
  }

  // A laser in flight at (x, y) with the given velocity, appended without firing.
  static void Launch(int x, int y, float vx = 0.0f, float vy = -12.0f) {
    // Writes the next slot directly instead of going through AddLaser, so the cool-down timer, the
    // muzzle offset and the sound list are left as they were.
    CLaser& laser = lasers[lasercount++];
    laser.x = x;
    laser.y = y;
    laser.vx = vx;
    laser.vy = vy;
  }

  // Every sound so far is the hit sound as the game plays it, and there are `count`.
  void ExpectHitSounds(size_t count) { ExpectSounds(count, hitpow, 255, 127); }
};

// One case of a table per test, each on a fresh world: the cases cannot leak into each other.
template <typename Case>
class LaserCaseTest : public LasersTest, public testing::WithParamInterface<Case> {};

// Firing sets the timer to 6, so a held Space fires on ticks 0, 6 and 12 of 14. The muzzle
// alternates between the ship's x + 20 and x + 30.
TEST_F(LasersTest, HoldingSpaceFiresEverySixthTickFromAlternatingMuzzles) {
  key_buffer::holds_key = true;
  key[KEY_SPACE] = 1;
  std::vector<int> shot_ticks, muzzles, offsets;
  for (int t = 0; t < 14; t++) {
    int before = lasercount;
    SimulateTick();
    if (lasercount == before) continue;
    ASSERT_EQ(lasercount, before + 1);
    shot_ticks.push_back(t);
    muzzles.push_back(lasers[lasercount - 1].x);
    // Read after the shot, this is the muzzle for the next one. Offset 0 fires from 320 and leaves
    // 1 behind, so the readings run one ahead of the muzzles.
    offsets.push_back(laseroffset);
    // It left from the ship's top edge and has made its first move in the same tick.
    EXPECT_EQ(lasers[lasercount - 1].y, 400 - 12);
  }
  EXPECT_EQ(shot_ticks, (std::vector<int>{0, 6, 12}));
  EXPECT_EQ(muzzles, (std::vector<int>{320, 330, 320}));
  EXPECT_EQ(offsets, (std::vector<int>{1, 0, 1}));
  // One firing sound per shot, at the start position's volume and pan.
  ExpectSounds(3, laserbeep, 146, 126);
}

struct NoShotCase {
  const char* name;
  bool buffered;
  bool dead;
};
using NoShotTest = LaserCaseTest<NoShotCase>;

// That laseroffset stays 0 shows no shot was even attempted: an attempt flips it even when the
// table is full, as the last test shows.
TEST_P(NoShotTest, NoShotWithoutABufferedKeyOrOnceDead) {
  const NoShotCase& c = GetParam();
  key_buffer::holds_key = c.buffered;
  DEAD = c.dead;
  key[KEY_SPACE] = 1;
  for (int t = 0; t < 8; t++) SimulateTick();
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(laseroffset, 0);
  EXPECT_TRUE(fakes::state().played.empty());
}

INSTANTIATE_TEST_SUITE_P(Lasers, NoShotTest,
                         testing::Values(NoShotCase{"no key buffered yet", 0, false},
                                         NoShotCase{"game over", 1, true}),
                         CaseName<NoShotCase>);

// Below zero neither function clamps: x -6 gives pan 17 against 20 at 0, and y -2 gives volume 69
// against 70 at 0.
TEST_F(LasersTest, PanAndVolumeFollowTheShipsPlace) {
  struct Case {
    int position, expected;
  };
  // The quotient is rounded to float: x 413 gives 166, not 167.
  const Case pans[] = {{-6, 17},   {0, 20},    {300, 126}, {413, 166},
                       {531, 208}, {590, 230}, {596, 232}};
  for (const Case& c : pans) {
    SCOPED_TRACE(testing::Message() << "x " << c.position);
    EXPECT_EQ(LaserPan(c.position), c.expected);
  }
  const Case volumes[] = {{-2, 69},   {0, 70},    {329, 132}, {400, 146},
                          {423, 150}, {470, 160}, {472, 160}};
  for (const Case& c : volumes) {
    SCOPED_TRACE(testing::Message() << "y " << c.position);
    EXPECT_EQ(LaserVolume(c.position), c.expected);
  }
}

// Each case reuses a place from the tables above, so its expected volume is LaserVolume(y) and its
// pan is LaserPan(x) of the ship. The pan does not use the muzzle: "right muzzle" fires from 561
// yet pans at 208, LaserPan(531).
struct ShotCase {
  const char* name;
  int x, y;
  int offset;  // the muzzle that fires
  int volume, pan;
};
using ShotSoundTest = LaserCaseTest<ShotCase>;

TEST_P(ShotSoundTest, ShotSoundsFromWhereTheShipIs) {
  const ShotCase& c = GetParam();
  laseroffset = c.offset;
  player->x = c.x;
  player->y = c.y;
  key[KEY_SPACE] = 1;
  // DoKeyboard is called on its own, outside the tick, so the new laser has not made its first
  // move and sits on the ship's own row.
  DoKeyboard();
  ASSERT_EQ(lasercount, 1);
  EXPECT_EQ(lasers[0].x, c.x + 20 + 10 * c.offset);
  EXPECT_EQ(lasers[0].y, c.y);
  EXPECT_EQ(lasers[0].vx, 0.0f);
  EXPECT_EQ(lasers[0].vy, -12.0f);
  // The cool-down that spaces held fire six ticks apart.
  EXPECT_EQ(lasertimer, 6);
  ASSERT_EQ(fakes::state().played.size(), 1u);
  const fakes::PlayedSample& p = fakes::state().played[0];
  EXPECT_EQ(p.sample, laserbeep);
  EXPECT_EQ(p.vol, c.volume);
  EXPECT_EQ(p.pan, c.pan);
  // The shot plays at frequency 1000, which leaves the pitch unchanged, and does not loop.
  EXPECT_EQ(p.freq, 1000);
  EXPECT_EQ(p.loop, 0);
}

INSTANTIATE_TEST_SUITE_P(Lasers, ShotSoundTest,
                         testing::Values(ShotCase{"x 413 rounds through float", 413, 329, 0, 132,
                                                  166},
                                         ShotCase{"left of the playfield", -6, 472, 1, 160, 17},
                                         ShotCase{"above the playfield", 596, -2, 0, 69, 232},
                                         ShotCase{"right muzzle", 531, 423, 1, 150, 208}),
                         CaseName<ShotCase>);

// DoKeyboard leaves the timer as it found it, so the count-down happens elsewhere in the tick. Any
// timer above zero, 1 as well as 6, holds fire.
TEST_F(LasersTest, CoolDownOrReleasedSpaceHoldsFire) {
  struct Case {
    const char* name;
    int space;
    int timer;
  };
  const Case cases[] = {{"space up", 0, 0}, {"cooling down", 1, 1}, {"just fired", 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key[KEY_SPACE] = c.space;
    lasertimer = c.timer;
    DoKeyboard();
    EXPECT_EQ(lasercount, 0);
    EXPECT_EQ(lasertimer, c.timer);
    EXPECT_TRUE(fakes::state().played.empty());
  }
}

struct FlightCase {
  const char* name;
  int x, y;
  float vx, vy;
  bool kept;
  int x_after, y_after;
};
using FlightTest = LaserCaseTest<FlightCase>;

// Truncating toward zero: 1.9 moves 1, -12.7 moves -12 (300 to 288), and -1.9 moves -1 (100 to
// 99). Rows 0 and 480 themselves are still on screen; one row past either edge removes the laser.
TEST_P(FlightTest, FlightMovesByTruncatedVelocityAndLeavesPastTheEdges) {
  const FlightCase& c = GetParam();
  Launch(c.x, c.y, c.vx, c.vy);
  ProcessLasers();
  ASSERT_EQ(lasercount, c.kept ? 1 : 0);
  if (!c.kept) return;
  EXPECT_EQ(lasers[0].x, c.x_after);
  EXPECT_EQ(lasers[0].y, c.y_after);
}

INSTANTIATE_TEST_SUITE_P(
    Lasers, FlightTest,
    testing::Values(FlightCase{"fired laser", 100, 300, 0.0f, -12.0f, true, 100, 288},
                    FlightCase{"fractions truncate toward zero", 100, 300, 1.9f, -12.7f, true, 101,
                               288},
                    FlightCase{"negative fractions too", 100, 300, -1.9f, 12.7f, true, 99, 312},
                    FlightCase{"reaches row 0", 100, 12, 0.0f, -12.0f, true, 100, 0},
                    FlightCase{"passes row 0", 100, 11, 0.0f, -12.0f, false, 0, 0},
                    FlightCase{"reaches row 480", 100, 470, 0.0f, 10.0f, true, 100, 480},
                    FlightCase{"passes row 480", 100, 470, 0.0f, 11.0f, false, 0, 0}),
    CaseName<FlightCase>);

// The screen test comes before the hit test in the same move. So a laser that ends inside a box
// but above row 0 is simply removed, with no damage, score or sound.
TEST_F(LasersTest, LeavingTheScreenInTheMoveThatWouldHitMeansNoHit) {
  AddObject(Asteroid(90, -20, 0));  // its hit box reaches down to row 22
  Launch(100, 5);                   // moves to -7: inside the box, but off the screen
  ProcessLasers();
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(objectcount, 2);
  EXPECT_EQ(objects[1].shields, 1);
  EXPECT_EQ(score, 0);
  ExpectHitSounds(0);
}

struct HitBoxCase {
  const char* name;
  int x, y;  // where the laser is tested, after its move
  bool hit;
};
using HitBoxTest = LaserCaseTest<HitBoxCase>;

// The laser is launched 12 rows lower so that its single -12 move brings it to the tested point.
// The left, right and top edges are exclusive. The bottom is exclusive at y + height + 15: 100 +
// 28 + 15 = 143 misses and 142 hits.
TEST_P(HitBoxTest, HitBoxIsOpenOnEverySideAndReaches15BelowTheBottom) {
  const HitBoxCase& c = GetParam();
  AddObject(Asteroid(100, 100, 0));
  Launch(c.x, c.y + 12);
  ProcessLasers();
  EXPECT_EQ(lasercount, c.hit ? 0 : 1);
  EXPECT_EQ(objectcount, c.hit ? 1 : 2);
  EXPECT_EQ(score, c.hit ? 1 : 0);
  ExpectHitSounds(c.hit ? 1 : 0);
}

// The asteroid's box: x 100 .. 130 (width 30), y 100 .. 128 (height 28), test box to 143.
INSTANTIATE_TEST_SUITE_P(Lasers, HitBoxTest,
                         testing::Values(HitBoxCase{"on the left edge", 100, 120, false},
                                         HitBoxCase{"just inside the left edge", 101, 120, true},
                                         HitBoxCase{"on the right edge", 130, 120, false},
                                         HitBoxCase{"just inside the right edge", 129, 120, true},
                                         HitBoxCase{"on the top edge", 115, 100, false},
                                         HitBoxCase{"just below the top edge", 115, 101, true},
                                         HitBoxCase{"at bottom + height + 15", 115, 143, false},
                                         HitBoxCase{"one row above that", 115, 142, true},
                                         HitBoxCase{"on the bottom edge itself", 115, 128, true}),
                         CaseName<HitBoxCase>);

struct ShieldCase {
  const char* name;
  int shields_before;
  bool removed;
};
using ShieldTest = LaserCaseTest<ShieldCase>;

// The laser from 132 moves to 120, inside the box. A hit always subtracts one shield, but only a
// result of exactly 0 removes the record and adds a point. So 0 becomes -1 and -3 becomes -4, and
// both stay.
TEST_P(ShieldTest, HitCostsOneShieldAndOnlyExactlyZeroRemovesAndScores) {
  const ShieldCase& c = GetParam();
  score = 7;
  CGameObject rock = Asteroid(100, 100, 0);
  rock.shields = c.shields_before;
  AddObject(rock);
  AddObject(Asteroid(400, 100, 0));  // behind it, to show what moves down
  Launch(115, 132);
  ProcessLasers();
  EXPECT_EQ(lasercount, 0);
  ExpectHitSounds(1);
  if (c.removed) {
    ASSERT_EQ(objectcount, 2);
    // The record behind the removed one moved down into slot 1.
    EXPECT_EQ(objects[1].x, 400);
    EXPECT_EQ(score, 8);
  } else {
    ASSERT_EQ(objectcount, 3);
    EXPECT_EQ(objects[1].shields, c.shields_before - 1);
    EXPECT_EQ(score, 7);
  }
}

INSTANTIATE_TEST_SUITE_P(Lasers, ShieldTest,
                         testing::Values(ShieldCase{"shields 1", 1, true},
                                         ShieldCase{"shields 2", 2, false},
                                         ShieldCase{"shields 5", 5, false},
                                         ShieldCase{"shields 0", 0, false},
                                         ShieldCase{"shields minus 3", -3, false}),
                         CaseName<ShieldCase>);

struct KindCase {
  const char* name;
  int type, state;
};
using KindTest = LaserCaseTest<KindCase>;

// Even a ship-type record or an exploding one loses a shield and absorbs the laser: the hit test
// looks only at boxes and shields.
TEST_P(KindTest, TypeAndStateDoNotMatterToTheHitTest) {
  const KindCase& c = GetParam();
  CGameObject record = Asteroid(100, 100, 0);
  record.type = c.type;
  record.state = c.state;
  record.shields = 3;
  AddObject(record);
  Launch(115, 132);
  ProcessLasers();
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(objects[1].shields, 2);
  ExpectHitSounds(1);
}

INSTANTIATE_TEST_SUITE_P(
    Lasers, KindTest,
    testing::Values(KindCase{"spent asteroid", TYPE_ASTEROID, STATE_SPENT},
                    KindCase{"exploding asteroid", TYPE_ASTEROID, STATE_EXPLODING},
                    KindCase{"ship-type record", TYPE_SHIP, STATE_NORMAL},
                    KindCase{"exploding ship-type record", TYPE_SHIP, STATE_EXPLODING}),
    CaseName<KindCase>);

// From 413 the laser moves to 401, one row inside the ship's top edge at 400. The ship drops from
// 10 to 9 shields and, not at zero, stays in slot 0.
TEST_F(LasersTest, TheShipIsHitTestedLikeAnyRecord) {
  // A laser placed (not fired) just below the ship's top edge after its move.
  Launch(320, 401 + 12);
  ProcessLasers();
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(player->shields, 9);
  EXPECT_EQ(objectcount, 1);
  ExpectHitSounds(1);
}

struct OverlapCase {
  const char* name;
  int lower_shields;
  bool lower_removed;
};
using OverlapTest = LaserCaseTest<OverlapCase>;

// After its move the laser at (120, 118) lies in both boxes: 100..130 by 100..143, and 110..140 by
// 105..148. Objects are tested in index order, and the laser goes with its first hit, so the
// higher slot is never touched.
TEST_P(OverlapTest, LaserOverTwoObjectsHitsOnlyTheLowerIndex) {
  const OverlapCase& c = GetParam();
  CGameObject lower = Asteroid(100, 100, 0);
  lower.shields = c.lower_shields;
  AddObject(lower);
  AddObject(Asteroid(110, 105, 0));
  Launch(120, 130);
  ProcessLasers();
  EXPECT_EQ(lasercount, 0);
  ExpectHitSounds(1);
  EXPECT_EQ(score, c.lower_removed ? 1 : 0);
  ASSERT_EQ(objectcount, c.lower_removed ? 2 : 3);
  const CGameObject& upper = objects[objectcount - 1];
  EXPECT_EQ(upper.x, 110);
  EXPECT_EQ(upper.shields, 1);
  if (!c.lower_removed) {
    EXPECT_EQ(objects[1].shields, c.lower_shields - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Lasers, OverlapTest,
                         testing::Values(OverlapCase{"lower one destroyed", 1, true},
                                         OverlapCase{"lower one survives", 3, false}),
                         CaseName<OverlapCase>);

// Whether the laser ahead of it hit something or left the screen, the laser that moves
// down into its slot is neither moved nor tested until the next tick.
struct WaitCase {
  const char* name;
  int first_x, first_y;  // the laser removed this tick
};
using WaitTest = LaserCaseTest<WaitCase>;

// One move would take the second laser from 142 to 130, inside the tough asteroid's box of
// 300..330 by 100..143. Yet after this tick it still sits at 142, and the tough one still has 2
// shields.
TEST_P(WaitTest, LaserBehindARemovedOneWaitsATickUnmovedAndUntested) {
  const WaitCase& c = GetParam();
  AddObject(Asteroid(100, 100, 0));
  CGameObject tough = Asteroid(300, 100, 0);
  tough.shields = 2;
  AddObject(tough);
  Launch(c.first_x, c.first_y);
  Launch(315, 142);  // one move takes it into the tough one's box
  ProcessLasers();
  ASSERT_EQ(lasercount, 1);
  EXPECT_EQ(lasers[0].x, 315);
  EXPECT_EQ(lasers[0].y, 142);
  EXPECT_EQ(objects[objectcount - 1].shields, 2);
  // The count is taken here because the first case has already played one hit sound and the second
  // none, so the check below asks for exactly one more.
  size_t sounds = fakes::state().played.size();

  ProcessLasers();  // now it moves and hits
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(objects[objectcount - 1].shields, 1);
  ExpectHitSounds(sounds + 1);
}

INSTANTIATE_TEST_SUITE_P(Lasers, WaitTest,
                         testing::Values(WaitCase{"the one ahead hits", 115, 132},
                                         WaitCase{"the one ahead leaves", 500, 5}),
                         CaseName<WaitCase>);

// The first hit removes the asteroid at 100 for a point. The hit on the tough one only takes it
// from 3 to 2 shields. The hit at 315 removes the last asteroid for the second point, leaving the
// ship and the tough one in slots 0 and 1.
TEST_F(LasersTest, SeveralHitsInOneTickPlayASoundEach) {
  CGameObject tough = Asteroid(200, 100, 0);
  tough.shields = 3;
  AddObject(Asteroid(100, 100, 0));
  AddObject(tough);
  AddObject(Asteroid(300, 100, 0));
  // Hits, a miss that waits behind it, a hit on the tough one, a miss, a hit.
  Launch(115, 132);
  Launch(500, 300);
  Launch(215, 132);
  Launch(520, 300);
  Launch(315, 132);
  ProcessLasers();
  ExpectHitSounds(3);
  EXPECT_EQ(score, 2);
  ASSERT_EQ(objectcount, 2);
  EXPECT_EQ(objects[1].shields, 2);
  // The two misses are left, unmoved: each waited behind a hit one.
  ASSERT_EQ(lasercount, 2);
  EXPECT_EQ(lasers[0].y, 300);
  EXPECT_EQ(lasers[1].y, 300);
}

// With the table full, AddLaser writes no slot; the planted 77, 88 shows the last record
// untouched. It still flips the muzzle from 1 to 0 and sets the six-tick cool-down.
TEST_F(LasersTest, FullTableTakesNoLaserButStillFlipsAndCoolsDown) {
  lasercount = MAX_LASERS;
  lasers[MAX_LASERS - 1].x = 77;
  lasers[MAX_LASERS - 1].y = 88;
  // A copy of the ship from before the call, to show the refused laser changed nothing in the
  // object table.
  const CGameObject ship_before = objects[0];
  laseroffset = 1;
  AddLaser(320, 400, 0, -12);
  EXPECT_EQ(lasercount, MAX_LASERS);
  EXPECT_EQ(lasers[MAX_LASERS - 1].x, 77);
  EXPECT_EQ(lasers[MAX_LASERS - 1].y, 88);
  EXPECT_EQ(laseroffset, 0);
  EXPECT_EQ(lasertimer, 6);
  // Nothing else in the world changed.
  EXPECT_EQ(objectcount, 1);
  EXPECT_EQ(objects[0].x, ship_before.x);
  EXPECT_EQ(objects[0].shields, ship_before.shields);
  EXPECT_EQ(starcount, 0);
}

}  // namespace
