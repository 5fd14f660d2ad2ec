// tables: storage for the entity tables and the append and removal rules.
#include "world/tables.h"

// Defined in this order so static initialisation constructs stars, then lasers, then objects.
CStar starfield[MAX_STARS];
CLaser lasers[MAX_LASERS];
CGameObject objects[MAX_OBJECTS];
int starcount = 0;
int lasercount = 0;
int objectcount = 0;

void AddObject(CGameObject record) {
  if (objectcount >= MAX_OBJECTS) return;
  objects[objectcount] = record;
  objectcount++;
}

void RemoveObject(int index) { RemoveFromTable(objects, objectcount, index); }

void RemoveLaser(int index) { RemoveFromTable(lasers, lasercount, index); }
