// asset_checks: telling a file the library can be hurt by from one it reads safely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using FileBytes = std::vector<std::uint8_t>;

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, FileBytes& bytes);

// Each check returns what is wrong with a file, or nullptr when the library's loader, given
// these bytes as the game gives them (asset_reading.h), builds its object from bytes inside
// the file, reads and writes only inside the file and that object, allocates no more than the
// file's contents call for and finishes every loop; for the song, the same holds for its
// player looping the song for as long as it plays. The library itself trusts every length
// in a header.

// A Windows (3.x) or OS/2 (1.x) bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel, or with
// 5-5-5, 5-6-5 or 8-8-8 bit fields, at most 16384 pixels a side, stored bottom-up, whose
// pixels all lie inside the file (the last row's padding may be missing).
const char* BitmapProblem(const FileBytes& bytes);

// A RIFF WAVE of 8- or 16-bit PCM, mono or stereo, with one non-empty block of samples inside
// the file after its format, and no pad byte after an odd chunk (the library reads chunks
// unpadded).
const char* WaveProblem(const FileBytes& bytes);

// A standard MIDI file of type 0 or 1 with 1 to 32 tracks inside the file, each ending in
// End of Track, with every event and every value inside its track, notes, programs and
// controller values below 128, at least one tick long, and no pause longer than the player's
// timer can wait.
const char* SongProblem(const FileBytes& bytes);
