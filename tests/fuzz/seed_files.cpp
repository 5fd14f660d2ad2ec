// seed_files: small sound files of every layout the checks accept, as the fuzzers' first
// inputs: seed_files DIR writes DIR/bitmap/, DIR/wave/ and DIR/song/.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Le(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(value >> (8 * i) & 0xFF);
}

void Be(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i) bytes.push_back(value >> (8 * i) & 0xFF);
}

void Text(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// A 5x3 picture: a Windows or OS/2 header, a palette of `colours` entries up to 8 bits a
// pixel, bit-field masks when `red_mask` is set, and rows of a varied pattern.
Bytes Bitmap(bool os2, int bits, int colours, std::uint32_t red_mask = 0,
             std::uint32_t blue_mask = 0) {
  const int width = 5, height = 3;
  const int header = os2 ? 12 : 40;
  const int entry = os2 ? 3 : 4;
  const int palette = bits <= 8 ? colours * entry : 0;
  const int masks = red_mask != 0 ? 12 : 0;
  const int depth = red_mask == 0 ? bits : (red_mask == 0xFF0000 ? 32 : 16);
  const int row = (width * depth + 31) / 32 * 4;
  Bytes bytes;
  Text(bytes, "BM");
  Le(bytes, 14 + header + palette + masks + row * height, 4);
  Le(bytes, 0, 4);
  Le(bytes, 14 + header + palette + masks, 4);
  Le(bytes, header, 4);
  if (os2) {
    Le(bytes, width, 2);
    Le(bytes, height, 2);
    Le(bytes, 1, 2);
    Le(bytes, bits, 2);
  } else {
    Le(bytes, width, 4);
    Le(bytes, height, 4);
    Le(bytes, 1, 2);
    Le(bytes, depth, 2);
    Le(bytes, red_mask != 0 ? 3 : 0, 4);
    Le(bytes, row * height, 4);
    Le(bytes, 2835, 4);
    Le(bytes, 2835, 4);
    Le(bytes, bits <= 8 ? colours : 0, 4);
    Le(bytes, 0, 4);
  }
  for (int i = 0; i < palette / entry; ++i) {
    for (int c = 0; c < 3; ++c) bytes.push_back((i * 37 + c * 91) & 0xFF);
    if (!os2) bytes.push_back(0);
  }
  if (red_mask != 0) {
    Le(bytes, red_mask, 4);
    Le(bytes, depth == 32 ? 0x00FF00 : (red_mask == 0x7C00 ? 0x03E0 : 0x07E0), 4);
    Le(bytes, blue_mask, 4);
  }
  for (int i = 0; i < row * height; ++i) bytes.push_back((i * 29 + 7) & 0xFF);
  return bytes;
}

// A RIFF WAVE of a few samples, with a LIST chunk of odd length (unpadded, as the library
// reads it) before the data when `list` is set.
Bytes Wave(int channels, int bits, bool list) {
  Bytes samples;
  for (int i = 0; i < 24; ++i) samples.push_back((i * 53 + 11) & 0xFF);
  Bytes bytes;
  Text(bytes, "RIFF");
  Le(bytes, 0, 4);
  Text(bytes, "WAVEfmt ");
  Le(bytes, 16, 4);
  Le(bytes, 1, 2);
  Le(bytes, channels, 2);
  Le(bytes, 22050, 4);
  Le(bytes, 22050 * channels * bits / 8, 4);
  Le(bytes, channels * bits / 8, 2);
  Le(bytes, bits, 2);
  if (list) {
    Text(bytes, "LIST");
    Le(bytes, 5, 4);
    Text(bytes, "INFOa");
  }
  Text(bytes, "data");
  Le(bytes, samples.size(), 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  bytes[4] = (bytes.size() - 8) & 0xFF;
  return bytes;
}

// A standard MIDI file of the given type and tracks (their event bytes).
Bytes Song(int type, const std::vector<Bytes>& tracks, int division = 96) {
  Bytes bytes;
  Text(bytes, "MThd");
  Be(bytes, 6, 4);
  Be(bytes, type, 2);
  Be(bytes, tracks.size(), 2);
  Be(bytes, division, 2);
  for (const Bytes& events : tracks) {
    Text(bytes, "MTrk");
    Be(bytes, events.size(), 4);
    bytes.insert(bytes.end(), events.begin(), events.end());
  }
  return bytes;
}

const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
const Bytes kEnd = {0x60, 0xFF, 0x2F, 0x00};

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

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
      {"bitmap/fields-555.bmp", Bitmap(false, 16, 0, 0x7C00, 0x001F)},
      {"bitmap/fields-565.bmp", Bitmap(false, 16, 0, 0xF800, 0x001F)},
      {"bitmap/fields-888.bmp", Bitmap(false, 32, 0, 0xFF0000, 0x0000FF)},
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
