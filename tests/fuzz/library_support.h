// library_support: the fuzz targets' view of the stand-ins around the library's sources.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The colour depth the game draws in, which every loaded picture is converted to.
#define FUZZ_GAME_DEPTH 16

// Room for the fixed-size blocks any load takes besides its contents: the library file with
// its 4 KiB buffer, the object's own record.
#define FUZZ_FIXED_BLOCKS 8192

// The largest single block the library asked for since the count was last reset.
extern size_t fuzz_largest_allocation;

// The timer callback the library last installed, or NULL.
extern void (*fuzz_timer_proc)(void);

// Points the library's MIDI start-up at its player (a constructor the library normally runs).
void _midi_constructor(void);

// Reports a fault the sanitizers cannot see, and stops the run.
void FuzzFault(const char* what);

#ifdef __cplusplus
}
#endif
