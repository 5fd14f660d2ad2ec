// input_test: the keyboard and a pad as one player: the tick's one sample of both, and the
// rules' wait for a first press, which a pad opens as a key does.
#include "game/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/tick.h"
#include "support/case_names.h"
#include "support/fakes.h"
#include "support/key_buffer.h"
#include "support/world_fixture.h"
#include "world/tables.h"

namespace {

class InputTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InitPlayerShip();
  }
};

CTicCmd Pad(bool left, bool right, bool up, bool down, bool fire, bool turbo) {
  CTicCmd held;
  held.left = left;
  held.right = right;
  held.up = up;
  held.down = down;
  held.fire = fire;
  held.turbo = turbo;
  return held;
}

// One tick with these keys down and this held on the pad, from a ship at rest: what the
// flags, the ship and the guns make of it. A control held on both sides counts once; opposing
// ones cancel as the two arrow keys of an axis do.
struct TogetherCase {
  const char* name;
  std::vector<int> keys;
  CTicCmd pad;
  bool left, right, up, down, turbo;
  float vx, vy;
  int lasers;
};

void PrintTo(const TogetherCase& c, std::ostream* out) { *out << c.name; }

class TogetherTest : public InputTest, public testing::WithParamInterface<TogetherCase> {};

TEST_P(TogetherTest, KeyboardAndPadSteerAndFireAsOnePlayer) {
  const TogetherCase& c = GetParam();
  key_buffer::holds_key = true;
  for (int k : c.keys) key[k] = 1;
  pad_held = c.pad;
  SimulateTick();
  EXPECT_EQ(MOVE_LEFT, c.left);
  EXPECT_EQ(MOVE_RIGHT, c.right);
  EXPECT_EQ(MOVE_UP, c.up);
  EXPECT_EQ(MOVE_DOWN, c.down);
  EXPECT_EQ(MOVE_TURBO, c.turbo);
  EXPECT_FLOAT_EQ(player->vx, c.vx);
  EXPECT_FLOAT_EQ(player->vy, c.vy);
  EXPECT_EQ(lasercount, c.lasers);
}

INSTANTIATE_TEST_SUITE_P(
    Input, TogetherTest,
    testing::Values(
        TogetherCase{"pad right alone", {}, Pad(0, 1, 0, 0, 0, 0), 0, 1, 0, 0, 0, 0.3f, 0, 0},
        TogetherCase{
            "right on both", {KEY_RIGHT}, Pad(0, 1, 0, 0, 0, 0), 0, 1, 0, 0, 0, 0.3f, 0, 0},
        TogetherCase{
            "left key, pad right", {KEY_LEFT}, Pad(0, 1, 0, 0, 0, 0), 1, 1, 0, 0, 0, 0, 0, 0},
        TogetherCase{"pad up, down key", {KEY_DOWN}, Pad(0, 0, 1, 0, 0, 0), 0, 0, 1, 1, 0, 0, 0, 0},
        TogetherCase{"pad up and left", {}, Pad(1, 0, 1, 0, 0, 0), 1, 0, 1, 0, 0, -0.3f, -0.25f, 0},
        TogetherCase{"pad shoulder", {}, Pad(0, 0, 0, 0, 0, 1), 0, 0, 0, 0, 1, 0, 0, 0},
        TogetherCase{"pad fire", {}, Pad(0, 0, 0, 0, 1, 0), 0, 0, 0, 0, 0, 0, 0, 1},
        TogetherCase{
            "Space and pad fire", {KEY_SPACE}, Pad(0, 0, 0, 0, 1, 0), 0, 0, 0, 0, 0, 0, 0, 1},
        TogetherCase{
            "keys, the pad let go", {KEY_UP, KEY_LSHIFT}, CTicCmd{}, 0, 0, 1, 0, 1, 0, -0.25f, 0}),
    CaseName<TogetherCase>);

// Before any press held controls do nothing, from the pad as from the keyboard; a pad press
// then opens the wait for good, for the keyboard too, though the key buffer stays empty.
TEST_F(InputTest, APadPressCountsAsTheFirstKeyPress) {
  key_buffer::holds_key = false;
  pad_held = Pad(0, 1, 0, 0, 1, 0);
  for (int t = 0; t < 3; t++) SimulateTick();
  EXPECT_FALSE(MOVE_RIGHT);
  EXPECT_EQ(player->vx, 0.0f);
  EXPECT_EQ(lasercount, 0);

  pad_pressed = true;
  SimulateTick();
  EXPECT_TRUE(MOVE_RIGHT);
  EXPECT_EQ(player->vx, 0.30000001192092896f);
  EXPECT_EQ(lasercount, 1);
  ExpectSounds(1, laserbeep, LaserVolume(400), LaserPan(300));

  pad_held = CTicCmd{};
  key[KEY_LEFT] = 1;
  SimulateTick();
  EXPECT_TRUE(MOVE_LEFT);
  EXPECT_FALSE(MOVE_RIGHT);
}

// A pad that lets go (pulled out, the shell clears what it holds) leaves nothing held over:
// the ship coasts to a stop under friction, as when the arrow key is released.
TEST_F(InputTest, APadLettingGoMidMoveLeavesTheShipCoasting) {
  pad_pressed = true;
  pad_held = Pad(0, 1, 0, 0, 1, 0);
  for (int t = 0; t < 10; t++) SimulateTick();
  ASSERT_FLOAT_EQ(player->vx, 3.0f);
  const size_t shots = fakes::state().played.size();
  ASSERT_EQ(shots, 2u);

  pad_held = CTicCmd{};
  std::vector<float> coasting;
  for (int t = 0; t < 3; t++) {
    SimulateTick();
    coasting.push_back(player->vx);
  }
  EXPECT_FALSE(MOVE_RIGHT);
  ASSERT_EQ(coasting.size(), 3u);
  EXPECT_FLOAT_EQ(coasting[0], 2.7f);
  EXPECT_FLOAT_EQ(coasting[1], 2.4f);
  EXPECT_FLOAT_EQ(coasting[2], 2.1f);
  for (int t = 0; t < 12; t++) SimulateTick();
  EXPECT_EQ(fakes::state().played.size(), shots) << "a shot after the pad let go";
}

}  // namespace
