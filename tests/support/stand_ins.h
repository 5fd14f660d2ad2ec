// stand_ins: the asset set and the drawing surfaces made in memory, for every test that plays
// or draws the game without its files.
#pragma once

#include <allegro.h>

#include "world/objects.h"

namespace testworld {

// Colours of the stand-in pictures, in the pixel layout in force when they are made; none
// is black, white, red or magenta.
int Paper();                // what a drawing target is filled with before a record draws
int ShipBody();             // the ship picture, except its magenta top-right corner
int StripFrame(int frame);  // the asteroid strip, a different colour for each 30-wide frame
int BgBody();               // the background picture, except its corners
int BgTopLeft();
int BgTopRight();
int BgBottomLeft();
int BgBottomRight();

// The generated ship's size, so the rules meet the ship they meet in play.
constexpr int kShipW = 50;
constexpr int kShipH = 48;
constexpr int kMaskCorner = 5;  // the ship's magenta corner is 5 x 5 at the top right
constexpr int kBgCorner = 10;   // each background corner colour covers 10 x 10

// What the effect handles point at: never played for real, as every test replaces
// play_sample, which only the handle's identity reaches.
extern SAMPLE stand_in_laserbeep;
extern SAMPLE stand_in_hitpow;
extern SAMPLE stand_in_explode;

// Makes the ship, the asteroid strip (28 frames of 30 x 28) and the 600 x 400 background in
// the colours above, and points laserbeep, hitpow and explode at the stand-ins; bgm stays
// null. Make them after the pixel layout is set, as start-up loads after the mode.
void MakeStandInAssets();

// Makes the back buffer and the three video pages as black 640 x 480 memory bitmaps, and the
// screen too when `screen_too` (a headless library has none).
void MakeStandInSurfaces(bool screen_too);

// An asteroid record with the values a spawned one has, at the given place and speed, drawn
// from the stand-in strip.
CGameObject Asteroid(int x, int y, float vy);

// Destroys every picture and surface the two calls above made and leaves the handles null.
void ReleaseStandIns();

}  // namespace testworld
