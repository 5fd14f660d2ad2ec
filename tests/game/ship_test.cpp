// ship_test: the ship's start values, key sampling, inertia, speed limits, friction and edges.
#include "game/ship.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/asteroids.h"
#include "game/tick.h"
#include "game/timing.h"
#include "support/fakes.h"
#include "support/key_buffer.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

// Every test starts from InitPlayerShip's ship. Tests set the MOVE_ flags directly to drive
// ProcessMovement alone, or through key[] with DoKeyboard or SimulateTick, which sample the keys
// themselves.
class ShipTest : public WorldTest {
 protected:
  // InitPlayerShip must follow the base SetUp so the ship is the world's only object, in slot 0,
  // as the first test requires.
  void SetUp() override {
    WorldTest::SetUp();
    InitPlayerShip();
  }

  // Runs ProcessMovement `ticks` times and returns vx (or vy) after each.
  std::vector<float> Velocities(int ticks, bool vertical) {
    // Entry t holds the speed after t + 1 calls; positions are not recorded here.
    std::vector<float> seen;
    for (int t = 0; t < ticks; t++) {
      ProcessMovement();
      seen.push_back(vertical ? player->vy : player->vx);
    }
    return seen;
  }
};

// Takes its argument by value and flips each sign. Float negation is exact, so the left arrow's
// sequence must match the right's to the last bit.
std::vector<float> Negated(std::vector<float> values) {
  for (float& v : values) v = -v;
  return values;
}

// Later tests build on these start values: ShiftAloneMovesNothing expects the ship to stay at
// (300, 400), and OnceDeadKeysAndControlStop drops an asteroid there.
TEST_F(ShipTest, InitPlayerShipBuildsShipInSlotZero) {
  EXPECT_EQ(objectcount, 1);
  ASSERT_EQ(player, &objects[0]);
  EXPECT_EQ(player->type, TYPE_SHIP);
  EXPECT_EQ(player->state, STATE_NORMAL);
  EXPECT_EQ(player->x, 300);
  EXPECT_EQ(player->y, 400);
  EXPECT_EQ(player->width, kShipW);
  EXPECT_EQ(player->height, kShipH);
  EXPECT_EQ(player->vx, 0.0f);
  EXPECT_EQ(player->vy, 0.0f);
  EXPECT_EQ(player->damage, 100);
  EXPECT_EQ(player->shields, 10);
  EXPECT_EQ(player->frames, 0);
  EXPECT_EQ(player->counter, 0);
  EXPECT_EQ(player->drawtype, DRAW_WHOLE);
  EXPECT_EQ(player->delay, 0);
  EXPECT_EQ(player->sprite, ship);
}

// Each step is taken in double precision and stored as float; the limit catches the 20th.
const std::vector<float> kRightFromRest = {0.30000001192092896f,
                                           0.6000000238418579f,
                                           0.9000000357627869f,
                                           1.2000000476837158f,
                                           1.5f,
                                           1.7999999523162842f,
                                           2.0999999046325684f,
                                           2.3999998569488525f,
                                           2.6999998092651367f,
                                           2.999999761581421f,
                                           3.299999713897705f,
                                           3.5999996662139893f,
                                           3.8999996185302734f,
                                           4.199999809265137f,
                                           4.5f,
                                           4.800000190734863f,
                                           5.100000381469727f,
                                           5.40000057220459f,
                                           5.700000762939453f,
                                           6.0f,
                                           6.0f,
                                           6.0f};

// Friction takes 0.3 per tick the same way, in double and stored as float: 6.0 - 0.3 gives
// 5.699999809265137. The 19th step would leave about 0.2999993, under 0.3, so the ship stops at 0
// rather than keep that remainder.
const std::vector<float> kReleasedFromFullSpeed = {5.699999809265137f,
                                                   5.399999618530273f,
                                                   5.09999942779541f,
                                                   4.799999237060547f,
                                                   4.499999046325684f,
                                                   4.19999885559082f,
                                                   3.899998903274536f,
                                                   3.599998950958252f,
                                                   3.2999989986419678f,
                                                   2.9999990463256836f,
                                                   2.6999990940093994f,
                                                   2.3999991416931152f,
                                                   2.099999189376831f,
                                                   1.7999992370605469f,
                                                   1.4999992847442627f,
                                                   1.1999993324279785f,
                                                   0.8999993205070496f,
                                                   0.5999993085861206f,
                                                   0.0f,
                                                   0.0f};

// Both arrows are cleared before one is set, since the flags are globals that outlast each case.
// vx is reset too, so left starts from rest rather than from +6.
TEST_F(ShipTest, HoldingAnArrowAcceleratesToTheSpeedLimit) {
  struct Case {
    const char* name;
    bool* flag;
    std::vector<float> expected;
  };
  const Case cases[] = {{"right", &MOVE_RIGHT, kRightFromRest},
                        {"left", &MOVE_LEFT, Negated(kRightFromRest)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->vx = 0;
    MOVE_LEFT = MOVE_RIGHT = false;
    *c.flag = true;
    EXPECT_EQ(Velocities(static_cast<int>(c.expected.size()), false), c.expected);
  }
}

// With held_ticks -1 the hold loop never runs and the ship starts at start_vx. Otherwise it starts
// at rest and gains 0.3 per held tick. After one tick, friction leaves about 1.2e-8, which is
// zeroed. After two ticks, 0.6000000238418579 minus 0.3 is stored as 0.30000001192092896.
TEST_F(ShipTest, ShipFrictionStopsBelowBand) {
  struct Case {
    const char* name;
    int held_ticks;  // ticks of the right arrow from rest before release; -1: start at vx
    float start_vx;
    std::vector<float> after_release;
  };
  const Case cases[] = {
      {"released at +6", -1, 6.0f, kReleasedFromFullSpeed},
      {"released at -6", -1, -6.0f, Negated(kReleasedFromFullSpeed)},
      {"one tick held", 1, 0.0f, {0.0f, 0.0f}},
      // 0.30000001192092896 lies just outside the band of the double 0.3: kept one tick.
      {"two ticks held", 2, 0.0f, {0.30000001192092896f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->vx = c.start_vx;
    MOVE_RIGHT = true;
    for (int t = 0; t < c.held_ticks; t++) ProcessMovement();
    MOVE_RIGHT = false;
    EXPECT_EQ(Velocities(static_cast<int>(c.after_release.size()), false), c.after_release);
  }
}

// The zeroing of small speeds belongs to friction only. With the left arrow held, the 1.19e-8
// remainder survives, and the next -0.3 steps carry it along.
TEST_F(ShipTest, ReversingAfterOneStepKeepsTheDoublePrecisionRemainder) {
  MOVE_RIGHT = true;
  ProcessMovement();
  MOVE_RIGHT = false;
  MOVE_LEFT = true;
  // 0.30000001192092896 - 0.3 in double leaves a tiny speed; the float step would give 0.
  const std::vector<float> expected = {1.1920929132713809e-08f, -0.29999998211860657f,
                                       -0.5999999642372131f};
  EXPECT_EQ(Velocities(3, false), expected);
}

// Opposite arrows add no thrust, so friction alone takes 6.0 to 5.699999809265137, the first value
// of kReleasedFromFullSpeed.
TEST_F(ShipTest, BothHorizontalArrowsCancelAndFrictionActs) {
  player->vx = 6.0f;
  MOVE_LEFT = MOVE_RIGHT = true;
  ProcessMovement();
  EXPECT_EQ(player->vx, 5.699999809265137f);
}

// Quarter steps are exact in float, so no remainders appear. Held, the speed reaches the limit of
// 2 on tick 8 and stays there. Released, it falls to exactly 0 on tick 8. Up is the negative
// direction.
TEST_F(ShipTest, VerticalSpeedStepsByQuarterToLimitAndBackToRest) {
  struct Case {
    const char* name;
    bool* flag;
    float sign;
  };
  for (const Case& c : {Case{"up", &MOVE_UP, -1.0f}, Case{"down", &MOVE_DOWN, 1.0f}}) {
    SCOPED_TRACE(c.name);
    player->vy = 0;
    *c.flag = true;
    std::vector<float> held;
    for (int t = 1; t <= 10; t++) held.push_back(c.sign * (t < 8 ? 0.25f * t : 2.0f));
    EXPECT_EQ(Velocities(10, true), held);
    *c.flag = false;
    std::vector<float> released;
    for (int t = 1; t <= 9; t++) released.push_back(c.sign * (t < 8 ? 2.0f - 0.25f * t : 0.0f));
    EXPECT_EQ(Velocities(9, true), released);
  }
}

// The clamp pulls the ship back inside without touching its speed, and ProcessObjects then moves
// it out again by that speed. For the right edge: 596 to 590 and back to 596 with vx 6. At the
// speed limit the cycle repeats unchanged each tick.
TEST_F(ShipTest, ShipOvershootsEdgeByOneTickAndIsPulledBack) {
  struct Case {
    const char* name;
    bool* flag;
    int start_x, start_y;
    float vx, vy;
    int clamped_x, clamped_y;  // after ProcessMovement
    int moved_x, moved_y;      // after ProcessObjects
  };
  const Case cases[] = {
      {"right", &MOVE_RIGHT, 596, 200, 6.0f, 0, 590, 200, 596, 200},
      {"left", &MOVE_LEFT, -6, 200, -6.0f, 0, 0, 200, -6, 200},
      {"bottom", &MOVE_DOWN, 300, 472, 0, 2.0f, 300, 470, 300, 472},
      {"top", &MOVE_UP, 300, -2, 0, -2.0f, 300, 0, 300, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOVE_LEFT = MOVE_RIGHT = MOVE_UP = MOVE_DOWN = false;
    *c.flag = true;
    player->x = c.start_x;
    player->y = c.start_y;
    player->vx = c.vx;
    player->vy = c.vy;
    for (int t = 0; t < 3; t++) {
      SCOPED_TRACE(testing::Message() << "tick " << t + 1);
      ProcessMovement();
      EXPECT_EQ(player->x, c.clamped_x);
      EXPECT_EQ(player->y, c.clamped_y);
      EXPECT_EQ(player->vx, c.vx);
      EXPECT_EQ(player->vy, c.vy);
      ProcessObjects();
      EXPECT_EQ(player->x, c.moved_x);
      EXPECT_EQ(player->y, c.moved_y);
    }
  }
}

// Each key is pressed alone, then released with a fresh DoKeyboard, so a flag left over from the
// previous key would show. Right shift, the pad's equals and space set none of the five flags.
TEST_F(ShipTest, DoKeyboardSamplesEachKeyIntoItsOwnFlag) {
  struct Case {
    int key_index;
    bool* flag;  // null: no flag follows this key
  };
  const Case cases[] = {{KEY_LEFT, &MOVE_LEFT},    {KEY_RIGHT, &MOVE_RIGHT},  {KEY_UP, &MOVE_UP},
                        {KEY_DOWN, &MOVE_DOWN},    {KEY_LSHIFT, &MOVE_TURBO}, {KEY_RSHIFT, nullptr},
                        {KEY_EQUALS_PAD, nullptr}, {KEY_SPACE, nullptr}};
  bool* const all[] = {&MOVE_LEFT, &MOVE_RIGHT, &MOVE_UP, &MOVE_DOWN, &MOVE_TURBO};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key index " << c.key_index);
    key[c.key_index] = 1;
    DoKeyboard();
    for (bool* flag : all) EXPECT_EQ(*flag, flag == c.flag);
    key[c.key_index] = 0;
    DoKeyboard();
    for (bool* flag : all) EXPECT_FALSE(*flag);
  }
}

// Two friction ticks take vx from 1.5 to 1.2000000476837158 to 0.9000000357627869, and vy from
// -0.5 to -0.25 to 0.
TEST_F(ShipTest, ShiftAloneMovesNothing) {
  player->vx = 1.5f;
  player->vy = -0.5f;
  key[KEY_LSHIFT] = 1;
  DoKeyboard();
  EXPECT_TRUE(MOVE_TURBO);
  ProcessMovement();
  ProcessMovement();
  // Only friction acts, exactly as with no key held.
  EXPECT_EQ(player->vx, 0.9000000357627869f);
  EXPECT_EQ(player->vy, 0.0f);
  EXPECT_EQ(player->x, 300);
  EXPECT_EQ(player->y, 400);
}

// While holds_key is false, the held right arrow goes unsampled for three ticks. Once it is true,
// a single tick both sets MOVE_RIGHT and applies the first 0.3 step, so sampling precedes movement
// within SimulateTick.
TEST_F(ShipTest, HeldKeysAreIgnoredUntilAKeypressIsBuffered) {
  key[KEY_RIGHT] = 1;
  key_buffer::holds_key = false;
  for (int t = 0; t < 3; t++) SimulateTick();
  EXPECT_FALSE(MOVE_RIGHT);
  EXPECT_EQ(player->vx, 0.0f);
  EXPECT_EQ(player->x, 300);

  key_buffer::holds_key = true;
  SimulateTick();
  EXPECT_TRUE(MOVE_RIGHT);
  EXPECT_EQ(player->vx, 0.30000001192092896f);
}

// The asteroid at (300, 400) takes the last shield on the first tick. After that, key changes
// never reach the flags, which keep the last sampled right and shift. The remaining object, at x
// 400, keeps its place and zero speed despite MOVE_RIGHT.
TEST_F(ShipTest, OnceDeadKeysAndControlStop) {
  key_buffer::holds_key = true;
  key[KEY_RIGHT] = 1;
  key[KEY_LSHIFT] = 1;
  player->shields = 1;
  AddObject(Asteroid(300, 400, 0));  // on the ship: its last shield goes this tick
  AddObject(Asteroid(400, 100, 0));  // clear of everything
  SimulateTick();
  ASSERT_TRUE(DEAD);

  key[KEY_RIGHT] = 0;
  key[KEY_LSHIFT] = 0;
  key[KEY_LEFT] = 1;
  key[KEY_UP] = 1;
  for (int t = 0; t < 3; t++) SimulateTick();
  EXPECT_TRUE(MOVE_RIGHT);
  EXPECT_TRUE(MOVE_TURBO);
  EXPECT_FALSE(MOVE_LEFT);
  EXPECT_FALSE(MOVE_UP);
  // The record now in the ship's slot is not steered.
  ASSERT_EQ(player, &objects[0]);
  ASSERT_EQ(objectcount, 1);
  EXPECT_EQ(objects[0].x, 400);
  EXPECT_EQ(objects[0].vx, 0.0f);
  EXPECT_EQ(objects[0].vy, 0.0f);
}

}  // namespace
