// assets: the drawing surfaces, pictures and sounds made at start-up and released at exit.
#pragma once

#include <allegro.h>

// Null until start-up creates them; records and the frame only borrow them.
extern BITMAP* s;      // back buffer of buffering mode 0
extern BITMAP* page1;  // video pages for page flipping (1, 2) and triple buffering (1-3);
extern BITMAP* page2;  // null where the display offers fewer pages
extern BITMAP* page3;
extern BITMAP* ship;
extern BITMAP* asteroid;
extern BITMAP* bg;
extern MIDI* bgm;
extern SAMPLE* laserbeep;
extern SAMPLE* hitpow;
extern SAMPLE* explode;

// Loads the three pictures from the working directory, in the screen's pixel format (the
// mode must be set first). On failure prints a line naming the file and returns false.
bool LoadBitmaps();

// Loads the song and the three effects; on failure prints a line naming the file and
// returns false.
bool LoadSounds();

// Releases everything start-up created (surfaces, pictures, song, effects) and leaves the
// handles null; safe to call with any of them still null.
void ReleaseAssets();
