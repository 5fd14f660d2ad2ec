// asset_reading: the library's loaders reading the very bytes the checks passed.
#pragma once

#include <allegro.h>

#include "assets/asset_checks.h"

// The picture in a BMP file's bytes, converted to the current colour depth as load_bitmap
// converts it, or nullptr when the library fails. Palette entries the file leaves out are
// black: the library would leave them unset and still convert through them.
BITMAP* ReadBitmap(const FileBytes& bytes);

// The sample in a WAV file's bytes, or nullptr when the library fails.
SAMPLE* ReadWave(const FileBytes& bytes);

// The song in a MIDI file's bytes, or nullptr when the library fails.
MIDI* ReadSong(const FileBytes& bytes);
