// seed_files: small sound files of every layout the checks accept, as the fuzzers' first
// inputs: seed_files DIR writes DIR/bitmap/, DIR/wave/ and DIR/song/.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/asset_files.h"

namespace {

using asset_files::Bytes;
using asset_files::Joined;

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// A 5x3 picture: a Windows or OS/2 header, a palette of `colours` entries up to 8 bits a
// pixel, bit-field masks when `red_mask` is set, and rows of a varied pattern.
Bytes Bitmap(bool os2, int bits, int colours, std::uint32_t red_mask = 0,
             std::uint32_t green_mask = 0, std::uint32_t blue_mask = 0) {
  asset_files::BitmapShape shape;
  shape.os2 = os2;
  shape.bits = bits;
  shape.colours = colours;
  shape.compression = red_mask != 0 ? 3 : 0;
  shape.red_mask = red_mask;
  shape.green_mask = green_mask;
  shape.blue_mask = blue_mask;
  shape.patterned = true;
  return asset_files::Bitmap(shape);
}

// A RIFF WAVE of 24 sample bytes, with a LIST chunk of odd length (unpadded, as the library
// reads it) before the data when `list` is set.
Bytes Wave(int channels, int bits, bool list) {
  asset_files::WaveShape shape;
  shape.data_length = 24;
  shape.channels = channels;
  shape.bits = bits;
  shape.rate = 22050;
  if (list) shape.list = "INFOa";
  shape.patterned = true;
  return asset_files::Wave(shape);
}

// A standard MIDI file of the given type and tracks (their event bytes).
Bytes Song(int type, const std::vector<Bytes>& tracks, int division = 96) {
  asset_files::SongShape shape;
  shape.type = type;
  shape.tracks = tracks;
  shape.division = division;
  return asset_files::Song(shape);
}

const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
const Bytes kEnd = {0x60, 0xFF, 0x2F, 0x00};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_files DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Seed {
    std::string name;
    Bytes bytes;
  };
  const std::vector<Seed> seeds = {
      {"bitmap/os2-1.bmp", Bitmap(true, 1, 2)},
      {"bitmap/os2-4.bmp", Bitmap(true, 4, 16)},
      {"bitmap/os2-8.bmp", Bitmap(true, 8, 256)},
      {"bitmap/os2-24.bmp", Bitmap(true, 24, 0)},
      {"bitmap/win-1.bmp", Bitmap(false, 1, 2)},
      {"bitmap/win-4-short-palette.bmp", Bitmap(false, 4, 5)},
      {"bitmap/win-8.bmp", Bitmap(false, 8, 256)},
      {"bitmap/win-16.bmp", Bitmap(false, 16, 0)},
      {"bitmap/win-24.bmp", Bitmap(false, 24, 0)},
      {"bitmap/win-32.bmp", Bitmap(false, 32, 0)},
      {"bitmap/fields-555.bmp", Bitmap(false, 16, 0, 0x7C00, 0x03E0, 0x001F)},
      {"bitmap/fields-565.bmp", Bitmap(false, 16, 0, 0xF800, 0x07E0, 0x001F)},
      {"bitmap/fields-888.bmp", Bitmap(false, 32, 0, 0xFF0000, 0x00FF00, 0x0000FF)},
      {"wave/mono-8.wav", Wave(1, 8, false)},
      {"wave/stereo-8.wav", Wave(2, 8, false)},
      {"wave/mono-16.wav", Wave(1, 16, false)},
      {"wave/stereo-16-list.wav", Wave(2, 16, true)},
      {"song/type0.mid",
       Song(0, {Joined({kTempo,
                        {0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64, 0x30, 0x3C, 0x00},
                        {0x00, 0xB0, 0x07, 0x50, 0x10, 0xE0, 0x00, 0x30},
                        kEnd})})},
      {"song/type1.mid",
       Song(1,
            {Joined({kTempo, kEnd}),
             Joined({{0x00, 0x99, 0x24, 0x70, 0x18, 0x89, 0x24, 0x00},
                     {0x00, 0xF0, 0x03, 0x7E, 0x00, 0xF7},
                     {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},
                     {0x00, 0xD1, 0x40, 0x00, 0xA1, 0x40, 0x20},
                     kEnd}),
             Joined({{0x81, 0x00, 0x92, 0x40, 0x50, 0x40, 0x40, 0x00}, kEnd, {0x00, 0x00}})},
            480)},
  };
  for (const char* kind : {"bitmap", "wave", "song"}) {
    std::error_code error;
    std::filesystem::create_directories(dir + "/" + kind, error);
    if (error) return 1;
  }
  for (const Seed& seed : seeds) {
    if (!Write(dir + "/" + seed.name, seed.bytes)) {
      std::fprintf(stderr, "seed_files: cannot write %s\n", seed.name.c_str());
      return 1;
    }
  }
  return 0;
}
