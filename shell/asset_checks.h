// asset_checks: telling a damaged asset file from a sound one before the library reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using FileBytes = std::vector<std::uint8_t>;

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, FileBytes& bytes);

// Each check returns what is wrong with the file's contents, or nullptr when the library's
// loader can read it without going past the end of the file or of the object it builds.
// The library's own loaders trust every length in a header: a cut or garbled file makes
// them allocate absurd sizes, read past the data or loop on it.

// An uncompressed Windows or OS/2 bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel whose
// pixel rows all lie inside the file.
const char* BitmapProblem(const FileBytes& bytes);

// A RIFF WAVE of 8- or 16-bit PCM, mono or stereo, with a format chunk before a non-empty
// data chunk that lies inside the file.
const char* WaveProblem(const FileBytes& bytes);

// A standard MIDI file with 1 to 32 tracks, every track inside the file and every event of
// every track inside its track.
const char* SongProblem(const FileBytes& bytes);
