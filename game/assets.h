// assets: the pictures and sounds loaded at start-up, which records, rules and frame borrow.
#pragma once

#include <allegro.h>

// Null until start-up loads them, then fixed until shutdown releases them.
extern BITMAP* ship;      // the ship's sprite, drawn whole
extern BITMAP* asteroid;  // the asteroid's animation strip
extern BITMAP* bg;        // the background picture
extern MIDI* bgm;         // the music, looped for the whole run
extern SAMPLE* laserbeep;
extern SAMPLE* hitpow;
extern SAMPLE* explode;
