// world_fixture: gives each test a fresh game world, known pictures and fake sounds.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "game/assets.h"
#include "world/objects.h"

namespace testworld {

// Pixel values in the screen's 5-6-5 layout.
constexpr int kBlack = 0x0000;
constexpr int kWhite = 0xFFFF;
constexpr int kRed = 0xF800;
constexpr int kMagenta = 0xF81F;

// Colours of the test pictures; none is black, white, red or magenta.
int Paper();                // what a drawing target is filled with before a record draws
int ShipBody();             // the ship picture, except its magenta top-right corner
int StripFrame(int frame);  // the asteroid strip, a different colour for each 30-wide frame
int BgBody();               // the background picture, except its corners
int BgTopLeft();
int BgTopRight();
int BgBottomLeft();
int BgBottomRight();

constexpr int kShipW = 50;
constexpr int kShipH = 40;
constexpr int kMaskCorner = 5;  // the ship's magenta corner is 5 x 5 at the top right
constexpr int kBgCorner = 10;   // each background corner colour covers 10 x 10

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

// An asteroid record with the values a spawned one has, at the given place and speed.
CGameObject Asteroid(int x, int y, float vy);

}  // namespace testworld

// Resets every global the game has before each test and owns the test pictures.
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

  static SAMPLE fake_explode;
  static SAMPLE fake_laserbeep;
  static SAMPLE fake_hitpow;
};
