// game_state: puts every piece of game state back as the program starts with it.
#pragma once

// Empties the tables (every slot zeroed) and resets the counts, the ship pointer and its
// last record, score, muzzle, key flags and key[] array, the tick and frame counters, the
// countdowns, distance, DEAD, the close request, the page index and the background
// position. Leaves alone what each test binary sets up its own way: the buffering mode, the
// explosion frames, the bitmaps and the sound handles.
void ResetGameState();
