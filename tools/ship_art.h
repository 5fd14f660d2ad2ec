// The player's fighter as a painter, shared by the game's sprite and the desktop icon.
#pragma once

#include "sprite_canvas.h"

constexpr int kShipWidth = 50;
constexpr int kShipHeight = 48;
// The hull is mirrored about this column; the icon centres the ship on it.
constexpr double kShipCentreX = 25.5;

// The ship at a point of its 50x48 sprite, in sprite pixels from the top-left corner.
Sample ship_sample(double x, double y);
