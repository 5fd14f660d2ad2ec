// startup: bringing the library, the screen, the assets and the ship up, and back down.
#pragma once

// Starts the library, timer, keyboard, the 16-bit full-screen window (platform/desktop.h), drawing
// surfaces, sound and timers, loads the assets, seeds the random source, builds the ship and starts
// the music. Sound that cannot start leaves the game silent. Any other failure prints one line on
// stderr, releases what was made and returns false; the game must then exit with status 1.
bool StartUp();

// Closes the pads, empties the key buffer and releases every surface, picture, song and
// effect.
void ShutDown();
