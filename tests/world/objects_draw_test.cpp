// objects_draw_test: how each kind of record paints itself, checked pixel by pixel.
#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/objects.h"

using namespace testworld;

namespace {

using RecordDrawTest = WorldTest;

TEST_F(RecordDrawTest, StripRecordShowsTheFrameItsCounterSelects) {
  struct Case {
    int counter;
    int frame;  // -1: beyond the strip, nothing drawn
  };
  const Case cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {108, 27}, {111, 27}, {112, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter);
    clear_to_color(canvas, Paper());
    CGameObject rock = Asteroid(200, 100, 0);
    rock.counter = c.counter;
    rock.Draw(canvas);
    if (c.frame < 0) {
      EXPECT_TRUE(AllPixels(canvas, Paper()));
    } else {
      // Exactly the 30 x 28 box at (200, 100), in that frame's colour.
      EXPECT_EQ(Mismatches(canvas, {195, 95, 235, 133}, {200, 100, 229, 127}, StripFrame(c.frame),
                           Paper()),
                0);
    }
  }
}

TEST_F(RecordDrawTest, WholeBitmapRecordShowsTopLeftAreaWhateverItsClock) {
  struct Case {
    int counter;
    int delay;
  };
  // A clock that would pick a far strip frame, or a delay of 0, must not matter here.
  const Case cases[] = {{0, 0}, {0, 4}, {50, 4}, {112, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter << " delay " << c.delay);
    clear_to_color(canvas, Paper());
    CGameObject record;
    record.x = 60;
    record.y = 70;
    record.width = 20;  // smaller than the 50 x 40 ship picture: only its top-left part
    record.height = 10;
    record.drawtype = DRAW_WHOLE;
    record.counter = c.counter;
    record.delay = c.delay;
    record.sprite = ship;
    record.Draw(canvas);
    EXPECT_EQ(Mismatches(canvas, {55, 65, 85, 85}, {60, 70, 79, 79}, ShipBody(), Paper()), 0);
  }
}

TEST_F(RecordDrawTest, OtherDrawTypesDrawNothing) {
  for (int drawtype : {2, 3, -1}) {  // no draw code at all
    SCOPED_TRACE(testing::Message() << "drawtype " << drawtype);
    CGameObject record;
    record.x = 60;
    record.y = 70;
    record.width = kShipW;
    record.height = kShipH;
    record.drawtype = drawtype;
    record.delay = 1;
    record.sprite = ship;
    record.Draw(canvas);
    EXPECT_TRUE(AllPixels(canvas, Paper()));
  }
}

TEST_F(RecordDrawTest, MaskColourIsNotCopied) {
  CGameObject record;
  record.x = 100;
  record.y = 50;
  record.width = kShipW;
  record.height = kShipH;
  record.drawtype = DRAW_WHOLE;
  record.sprite = ship;
  record.Draw(canvas);
  // The magenta corner leaves the paper showing; every other pixel of the picture lands.
  const Rect corner{100 + kShipW - kMaskCorner, 50, 100 + kShipW - 1, 50 + kMaskCorner - 1};
  EXPECT_EQ(Mismatches(canvas, corner, corner, Paper(), Paper()), 0);
  EXPECT_EQ(getpixel(canvas, corner.x0 - 1, 50), ShipBody());
  EXPECT_EQ(getpixel(canvas, corner.x1, corner.y1 + 1), ShipBody());
  EXPECT_EQ(getpixel(canvas, 100, 50), ShipBody());
  EXPECT_EQ(getpixel(canvas, 100 + kShipW - 1, 50 + kShipH - 1), ShipBody());
}

TEST_F(RecordDrawTest, StarIsWhiteSquareWithBothCornersIncluded) {
  for (int size : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    clear_to_color(canvas, Paper());
    CStar star;
    star.x = 10;
    star.y = 20;
    star.width = size;
    star.height = size;
    star.Draw(canvas);
    EXPECT_EQ(Mismatches(canvas, {7, 17, 14, 24}, {10, 20, 10 + size, 20 + size}, kWhite, Paper()),
              0);
  }
}

TEST_F(RecordDrawTest, LaserIsRedBarEndingAtItsPosition) {
  CLaser laser;
  laser.x = 100;
  laser.y = 200;
  laser.width = 7;  // the size fields play no part
  laser.height = 7;
  laser.Draw(canvas);
  // Columns 99-100, rows 184-200; the pixels just outside on every side stay paper.
  EXPECT_EQ(Mismatches(canvas, {96, 180, 103, 204}, {99, 184, 100, 200}, kRed, Paper()), 0);
}

TEST_F(RecordDrawTest, CopyConstructedRecordIsPlainGameObject) {
  CStar star;
  static_cast<CGameObject&>(star) = ShapeOfStarAndShip(ship);
  CGameObject from_star(star);
  CShip built;
  static_cast<CGameObject&>(built) = ShapeOfStarAndShip(ship);
  CGameObject from_ship(built);

  // The ship picture's 4 x 4 corner, not a star's white 5 x 5 square.
  from_star.Draw(canvas);
  EXPECT_EQ(Mismatches(canvas, {5, 5, 20, 20}, {10, 10, 13, 13}, ShipBody(), Paper()), 0);
  clear_to_color(canvas, Paper());
  from_ship.Draw(canvas);
  EXPECT_EQ(Mismatches(canvas, {5, 5, 20, 20}, {10, 10, 13, 13}, ShipBody(), Paper()), 0);
}

}  // namespace
