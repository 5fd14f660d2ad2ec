// tables: the three fixed-capacity tables that hold every live record, and their counts.
#pragma once

#include "world/objects.h"

constexpr int MAX_OBJECTS = 1024;
constexpr int MAX_LASERS = 100;
constexpr int MAX_STARS = 300;

// Live records sit in slots 0 .. count - 1 in order of insertion; slots from the count up
// keep whatever they last held. Every slot is constructed once, before main, with its
// table's class, and keeps that class for the whole run.
extern CStar starfield[MAX_STARS];
extern CLaser lasers[MAX_LASERS];
extern CGameObject objects[MAX_OBJECTS];
extern int starcount;
extern int lasercount;
extern int objectcount;

// Appends a copy of the record to objects. The by-value parameter makes it a CGameObject,
// so a CShip lands as one. A full table drops the record rather than write past its end.
void AddObject(CGameObject record);

// Removes objects[index], moving every later record down one slot and keeping their order.
// A caller walking the table forward must not step back: the record that moved into the
// freed slot waits until the next tick. An index that is not live is ignored.
void RemoveObject(int index);

// The same removal on lasers.
void RemoveLaser(int index);

// The removal shared by all three tables: copies run low to high so nothing is overwritten
// before it is read; the slot at the new count keeps a stale copy of the last record.
template <typename Record>
void RemoveFromTable(Record* table, int& count, int index) {
  if (index < 0 || index >= count) return;
  for (int j = index; j < count - 1; j++) table[j] = table[j + 1];
  count--;
}
