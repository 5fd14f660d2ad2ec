// tables_test: appending to and removing from the fixed tables, and the class each slot keeps.
#include "world/tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/world_fixture.h"

using namespace testworld;

namespace {

class TablesTest : public WorldTest {
 protected:
  // Appends records A, B, C ... told apart by x = 1, 2, 3 ...
  void AppendMarked(int n) {
    for (int k = 1; k <= n; k++) {
      CGameObject record;
      record.x = k;
      record.y = 10 * k;
      record.shields = k;
      AddObject(record);
    }
  }

  std::vector<int> MarksInSlots(int slots) {
    std::vector<int> marks;
    for (int k = 0; k < slots; k++) marks.push_back(objects[k].x);
    return marks;
  }
};

TEST_F(TablesTest, RemovalShiftsLaterRecordsDownAndLeavesStaleCopy) {
  struct Case {
    const char* name;
    int count;
    int index;
    std::vector<int> slots_after;  // marks in slots 0 .. count - 1 after the removal
    int count_after;
  };
  const Case cases[] = {
      {"first of three", 3, 0, {2, 3, 3}, 2},
      {"middle of three", 3, 1, {1, 3, 3}, 2},
      {"last of three", 3, 2, {1, 2, 3}, 2},
      {"only record", 1, 0, {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    AppendMarked(c.count);
    RemoveObject(c.index);
    EXPECT_EQ(objectcount, c.count_after);
    EXPECT_EQ(MarksInSlots(c.count), c.slots_after);
  }
}

TEST_F(TablesTest, RemovalCopiesEveryField) {
  AppendMarked(2);
  objects[1] = Asteroid(123, 45, 3.0f);
  objects[1].state = STATE_SPENT;
  objects[1].counter = 77;
  RemoveObject(0);
  const CGameObject& moved = objects[0];
  const CGameObject expected = Asteroid(123, 45, 3.0f);
  EXPECT_EQ(moved.type, TYPE_ASTEROID);
  EXPECT_EQ(moved.state, STATE_SPENT);
  EXPECT_EQ(moved.x, 123);
  EXPECT_EQ(moved.y, 45);
  EXPECT_EQ(moved.width, expected.width);
  EXPECT_EQ(moved.height, expected.height);
  EXPECT_EQ(moved.vy, 3.0f);
  EXPECT_EQ(moved.damage, expected.damage);
  EXPECT_EQ(moved.shields, expected.shields);
  EXPECT_EQ(moved.frames, expected.frames);
  EXPECT_EQ(moved.counter, 77);
  EXPECT_EQ(moved.drawtype, expected.drawtype);
  EXPECT_EQ(moved.delay, expected.delay);
  EXPECT_EQ(moved.sprite, asteroid);
}

TEST_F(TablesTest, RemovalAtIndexThatIsNotLiveChangesNothing) {
  for (int index : {-1, 3, 4, MAX_OBJECTS}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    objectcount = 0;
    AppendMarked(4);
    objectcount = 3;  // slot 3 holds a record that is no longer live
    RemoveObject(index);
    EXPECT_EQ(objectcount, 3);
    EXPECT_EQ(MarksInSlots(4), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST_F(TablesTest, LaserRemovalFollowsTheSameRule) {
  for (int k = 0; k < 3; k++) {
    lasers[k].x = k + 1;
  }
  lasercount = 3;
  RemoveLaser(0);
  EXPECT_EQ(lasercount, 2);
  EXPECT_EQ(lasers[0].x, 2);
  EXPECT_EQ(lasers[1].x, 3);
  EXPECT_EQ(lasers[2].x, 3);
  RemoveLaser(2);  // no longer live
  EXPECT_EQ(lasercount, 2);
}

TEST_F(TablesTest, AppendWritesAtTheCountInOrder) {
  AppendMarked(3);
  EXPECT_EQ(objectcount, 3);
  EXPECT_EQ(MarksInSlots(3), (std::vector<int>{1, 2, 3}));
  RemoveObject(0);
  AppendMarked(1);  // lands at the count, over the stale copy, not in a freed slot
  EXPECT_EQ(MarksInSlots(3), (std::vector<int>{2, 3, 1}));
}

TEST_F(TablesTest, AppendToFullTableDropsTheRecord) {
  objectcount = MAX_OBJECTS;
  objects[MAX_OBJECTS - 1].x = 555;
  CGameObject extra;
  extra.x = 777;
  AddObject(extra);
  EXPECT_EQ(objectcount, MAX_OBJECTS);
  EXPECT_EQ(objects[MAX_OBJECTS - 1].x, 555);
  EXPECT_EQ(lasercount, 0);
  EXPECT_EQ(starcount, 0);
}

// The record is shaped so that its pixels tell which drawing ran: the ship picture's corner
// as a plain record, a white square as a star, a red bar as a laser.
TEST_F(TablesTest, ShipAppendedToObjectsDrawsAsAPlainGameObject) {
  CShip built;
  static_cast<CGameObject&>(built) = ShapeOfStarAndShip(ship);
  AddObject(built);
  objects[0].Draw(canvas);
  EXPECT_EQ(Mismatches(canvas, {5, 5, 20, 20}, {10, 10, 13, 13}, ShipBody(), Paper()), 0);
}

TEST_F(TablesTest, StarAndLaserSlotsKeepTheirDrawingWhateverIsCopiedIn) {
  CStar star_from_elsewhere;
  static_cast<CGameObject&>(star_from_elsewhere) = ShapeOfStarAndShip(ship);
  static_cast<CGameObject&>(starfield[0]) = ShapeOfStarAndShip(ship);
  static_cast<CGameObject&>(lasers[0]) = star_from_elsewhere;

  starfield[0].Draw(canvas);
  EXPECT_EQ(Mismatches(canvas, {5, 5, 20, 20}, {10, 10, 14, 14}, kWhite, Paper()), 0);

  clear_to_color(canvas, Paper());
  lasers[0].Draw(canvas);
  EXPECT_EQ(Mismatches(canvas, {5, 0, 20, 20}, {9, 0, 10, 10}, kRed, Paper()), 0);
}

}  // namespace
