// world_fixture: gives each test a fresh game world, known pictures and fake sounds.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "game/assets.h"
#include "support/stand_ins.h"
#include "world/objects.h"

namespace testworld {

// Pixel values in the screen's 5-6-5 layout.
constexpr int kBlack = 0x0000;
constexpr int kWhite = 0xFFFF;
constexpr int kRed = 0xF800;
constexpr int kMagenta = 0xF81F;

// A rectangle of pixels, both corners included.
struct Rect {
  int x0, y0, x1, y1;
};

// How many pixels of `area` in `bmp` differ from `inside` within `inner` and from `outside`
// elsewhere: 0 when the picture is exactly as expected.
int Mismatches(BITMAP* bmp, Rect area, Rect inner, int inside, int outside);

// True when every pixel of `bmp` is `colour`.
bool AllPixels(BITMAP* bmp, int colour);

// A record whose fields draw the ship picture's top-left 4 x 4 at (10, 10) as a CGameObject
// and a white 5 x 5 square there as a star, so the pixels tell which drawing ran.
CGameObject ShapeOfStarAndShip(BITMAP* picture);

}  // namespace testworld

// Resets every global the game has before each test and makes the stand-in pictures,
// surfaces (the screen among them) and samples, with sound on.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the ship the way start-up does and moves it to (x, y).
  CGameObject& PlaceShip(int x, int y);

  // Exactly `count` sounds have played so far, each this sample played once at this volume
  // and pan and its own frequency, as the game plays its effects.
  void ExpectSounds(size_t count, SAMPLE* sample, int volume, int pan);

  // A 640 x 480 memory bitmap filled with Paper(), freed after the test.
  BITMAP* canvas = nullptr;
};
