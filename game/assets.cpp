// assets: the handles of the loaded pictures and sounds.
#include "game/assets.h"

BITMAP* ship = nullptr;
BITMAP* asteroid = nullptr;
BITMAP* bg = nullptr;
MIDI* bgm = nullptr;
SAMPLE* laserbeep = nullptr;
SAMPLE* hitpow = nullptr;
SAMPLE* explode = nullptr;
