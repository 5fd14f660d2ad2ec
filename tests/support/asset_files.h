// asset_files: picture, sound and song files built byte by byte, in the layouts the game's
// file checks know: for the checks' tests and the fuzzers' first inputs alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace asset_files {

using Bytes = std::vector<std::uint8_t>;

// Writes `value` little-endian in `size` bytes at `at`, the file grown to hold it.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int size);
void Append(Bytes& bytes, const std::string& text);
Bytes Joined(std::initializer_list<Bytes> parts);

struct BitmapShape {
  std::int32_t width = 5;
  std::int32_t height = 3;  // negative: rows top-down
  int bits = 24;
  int compression = 0;  // 3: bit fields, with the masks below
  bool os2 = false;     // the 12-byte OS/2 header (no compression, no masks)
  int colours = -1;     // palette entries up to 8 bits a pixel, stated in the header; -1: all
  // Bit-field masks; 0 takes the depth's own (8-8-8 at 32 bits, 5-6-5 at 16).
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  bool patterned = false;  // palette and pixels a varied pattern, not zeros
};
// A BMP of that shape, its palette and pixel rows present.
Bytes Bitmap(const BitmapShape& shape);

struct WaveShape {
  std::uint32_t data_length = 0;
  int format = 1;
  int channels = 1;
  int bits = 16;
  std::uint32_t rate = 44100;
  std::string list;          // a LIST chunk before the data holding these bytes, where set
  bool list_padded = false;  // the pad byte an odd-length chunk asks for (the library skips none)
  bool patterned = false;    // samples a varied pattern, not zeros
};
// A RIFF WAVE of that shape, its samples present.
Bytes Wave(const WaveShape& shape);

struct SongShape {
  int type = 1;
  std::vector<Bytes> tracks;  // each track's event bytes
  std::uint32_t header_length = 6;
  std::uint32_t division = 192;
};
// A standard MIDI file of that shape.
Bytes Song(const SongShape& shape);

}  // namespace asset_files
