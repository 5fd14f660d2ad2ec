// reset: the whole state of a game, put back as the program starts with it.
#pragma once

// Empties the tables (every slot zeroed, each keeping its class) and resets the counts, the
// ship pointer and its last record, score, muzzle, key flags and the library's key[] array,
// the tick's input record and what the pads hold, the tick and frame counters and FPS, the
// countdowns, distance, DEAD, the close request, the page index and the background position,
// the pause and its sound hold, the focus, and the stop records (shell/away.h, platform/signals.h).
// Leaves alone what start-up makes once per run: the animation type,
// the explosion frames, the bitmaps, the sound handles and the open pads. The random source
// is the caller's to seed.
// tests/shell/reset_test checks it against every variable the game library defines with
// external linkage, and, by the library's own symbol table, against its file-local ones.
void ResetGameState();
