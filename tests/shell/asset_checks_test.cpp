// asset_checks_test: damaged and sound pictures, sounds and songs, built byte by byte.
#include "shell/asset_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the low `size` bytes of `value` least significant first at offset `at`, first growing the
// buffer with zero bytes when the field reaches past its end, so a header field can be placed
// before the bytes in front of it exist.
void PutLe(FileBytes& bytes, size_t at, std::uint32_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = value >> (8 * i) & 0xFF;
}

// Appends the string's characters with no terminating zero, so "BM" adds exactly two bytes.
void Append(FileBytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// A Windows BMP of the given size and depth with its pixel rows present.
FileBytes Bitmap(std::int32_t width, std::int32_t height, int bits, int compression = 0) {
  FileBytes bytes;
  Append(bytes, "BM");
  // Each palette entry takes four bytes and there are 2^bits of them: 8 bits gives 1024 bytes, 1
  // bit gives 8, and deeper pictures carry none.
  const int palette = bits <= 8 ? 4 << bits : 0;
  // 54 is the 14-byte file header plus the 40-byte information header written below.
  const std::uint32_t pixels_at = 54 + palette;
  // Rows are padded to whole 32-bit words, and the product is taken in 64 bits so a large width
  // cannot wrap. For example, 50 pixels at 24 bits is 1200 bits, which rounds to 38 words or 152
  // bytes, and 9 pixels at 1 bit take 4 bytes. A width of zero or less gives empty rows.
  const std::uint64_t row =
      (static_cast<std::uint64_t>(width > 0 ? width : 0) * bits + 31) / 32 * 4;
  // A negative height, meaning top-down rows, still sizes the pixels by its magnitude, negated in
  // 64 bits.
  const std::uint64_t rows = height > 0 ? height : -static_cast<std::int64_t>(height);
  PutLe(bytes, 10, pixels_at, 4);
  PutLe(bytes, 14, 40, 4);
  PutLe(bytes, 18, width, 4);
  PutLe(bytes, 22, height, 4);
  PutLe(bytes, 26, 1, 2);
  PutLe(bytes, 28, bits, 2);
  PutLe(bytes, 30, compression, 4);
  // The buffer is sized to the header plus every row, and only then is its length stored at offset
  // 2, so the size field matches the bytes returned.
  bytes.resize(pixels_at + row * rows);
  PutLe(bytes, 2, bytes.size(), 4);
  return bytes;
}

// `less` must not exceed the size, since the unsigned subtraction would otherwise wrap.
FileBytes Cut(FileBytes bytes, size_t less) {
  bytes.resize(bytes.size() - less);
  return bytes;
}

FileBytes WithHeaderSize(FileBytes bytes, std::uint32_t header_size) {
  PutLe(bytes, 14, header_size, 4);
  return bytes;
}

// A small picture whose header claims a width it does not have the pixels for.
FileBytes WithWidth(FileBytes bytes, std::uint32_t width) {
  // Only the header changes: at 24 bits a width of 51 needs 156-byte rows, or 7488 bytes for 48
  // rows, while the file still holds the 7296 bytes of 152-byte rows.
  PutLe(bytes, 18, width, 4);
  return bytes;
}

// `sound` says whether the check under test must accept the bytes, that is, report no problem.
struct Case {
  const char* name;
  FileBytes bytes;
  bool sound;
};

TEST(BitmapProblemTest, TellsReadablePicturesFromDamagedOnes) {
  const Case cases[] = {
      {"24-bit", Bitmap(50, 48, 24), true},
      {"8-bit paletted", Bitmap(50, 48, 8), true},
      {"32-bit", Bitmap(3, 2, 32), true},
      {"1-bit, row padding", Bitmap(9, 3, 1), true},
      {"one pixel", Bitmap(1, 1, 24), true},
      {"larger than the screen", Bitmap(800, 600, 16), true},
      {"32-bit with bit fields", Bitmap(4, 4, 32, 3), true},
      {"empty file", {}, false},
      {"a WAV",
       [] {
         FileBytes b;
         Append(b, "RIFF\x10\0\0\0WAVEfmt ");
         return b;
       }(),
       false},
      {"header only", Cut(Bitmap(50, 48, 24), 50 * 48 * 3 + 2), false},
      {"last byte missing", Cut(Bitmap(50, 48, 24), 1), false},
      {"cut inside the header", Cut(Bitmap(50, 48, 24), 50 * 48 * 3 + 30), false},
      {"zero width", Bitmap(0, 48, 24), false},
      {"zero height", Bitmap(50, 0, 24), false},
      {"top-down rows", Bitmap(50, -48, 24), false},
      {"absurd width", WithWidth(Bitmap(1, 1, 24), 0x7FFFFFFF), false},
      {"wider than its pixels", WithWidth(Bitmap(50, 48, 24), 51), false},
      {"RLE8", Bitmap(50, 48, 8, 1), false},
      {"12 bits per pixel", Bitmap(4, 4, 12), false},
      {"newer header", WithHeaderSize(Bitmap(4, 4, 24), 124), false},
  };
  for (const Case& c : cases) {
    // BitmapProblem gives null for a picture it accepts and a problem otherwise; the case name
    // marks which expectation failed.
    EXPECT_EQ(BitmapProblem(c.bytes) == nullptr, c.sound) << c.name;
  }
}

// A RIFF WAVE with the given format fields and data length, its samples present.
FileBytes Wave(std::uint32_t data_length, int format = 1, int channels = 1, int bits = 16) {
  FileBytes bytes;
  // The four '-' bytes hold the place of the RIFF length, which is written once the final size is
  // known.
  Append(bytes, "RIFF----WAVEfmt ");
  PutLe(bytes, 16, 16, 4);
  PutLe(bytes, 20, format, 2);
  PutLe(bytes, 22, channels, 2);
  PutLe(bytes, 24, 44100, 4);
  // Byte rate and block alignment follow from the other fields: 16-bit mono gives 88200 bytes a
  // second and 2 bytes a frame, and the 24-bit case's 99 bytes make 33 whole frames.
  PutLe(bytes, 28, 44100 * channels * bits / 8, 4);
  PutLe(bytes, 32, channels * bits / 8, 2);
  PutLe(bytes, 34, bits, 2);
  Append(bytes, "data");
  PutLe(bytes, 40, data_length, 4);
  bytes.resize(44 + data_length);
  // For Wave(100) the file is 144 bytes, so the RIFF length is 136.
  PutLe(bytes, 4, bytes.size() - 8, 4);
  return bytes;
}

// An extra chunk between the format and the data.
FileBytes WaveWithListChunk() {
  FileBytes bytes = Wave(0);
  // Keeps everything through the format chunk and drops the data chunk's header, so the LIST chunk
  // takes its place.
  bytes.resize(36);
  Append(bytes, "LIST");
  PutLe(bytes, 40, 3, 4);
  Append(bytes, "abc");
  // The chunk's three bytes are an odd count, so a zero pad byte follows; the data chunk then
  // starts at offset 48, and its four zero sample bytes end the file at 60 bytes.
  bytes.push_back(0);
  Append(bytes, "data");
  PutLe(bytes, bytes.size(), 4, 4);
  bytes.resize(bytes.size() + 4);
  return bytes;
}

FileBytes DataBeforeFormat() {
  FileBytes bytes;
  // No format chunk comes before this data chunk, which holds two sample bytes.
  Append(bytes, "RIFF----WAVEdata");
  PutLe(bytes, 16, 2, 4);
  bytes.resize(22);
  return bytes;
}

TEST(WaveProblemTest, TellsPlayableSoundsFromDamagedOnes) {
  const Case cases[] = {
      {"16-bit mono", Wave(100), true},
      {"8-bit stereo", Wave(100, 1, 2, 8), true},
      {"odd chunk padded before the data", WaveWithListChunk(), true},
      {"empty file", {}, false},
      {"a BMP", Bitmap(2, 2, 24), false},
      {"no samples", Wave(0), false},
      {"last byte missing", Cut(Wave(100), 1), false},
      {"cut inside the format", Cut(Wave(100), 120), false},
      {"compressed", Wave(100, 2), false},
      {"six channels", Wave(100, 1, 6), false},
      {"24-bit", Wave(99, 1, 1, 24), false},
      {"data before its format", DataBeforeFormat(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaveProblem(c.bytes) == nullptr, c.sound) << c.name;
  }
}

// A format-1 MIDI file with the given tracks, each given as its event bytes.
FileBytes Song(const std::vector<FileBytes>& tracks, std::uint32_t header_length = 6) {
  FileBytes bytes;
  Append(bytes, "MThd");
  // Each value is stored as one byte: the header length in four bytes, most significant first,
  // then format 1, the track count and a division of 192, two bytes each. A header_length other
  // than 6 claims bytes that are never written.
  for (std::uint32_t v :
       {header_length >> 24, header_length >> 16 & 0xFF, header_length >> 8 & 0xFF,
        header_length & 0xFF, 0u, 1u, static_cast<std::uint32_t>(tracks.size()) >> 8,
        static_cast<std::uint32_t>(tracks.size()) & 0xFF, 0u, 192u}) {
    bytes.push_back(v);
  }
  for (const FileBytes& events : tracks) {
    Append(bytes, "MTrk");
    const std::uint32_t n = events.size();
    // Track lengths are big-endian, unlike the BMP and WAVE fields.
    for (int shift : {24, 16, 8, 0}) bytes.push_back(n >> shift & 0xFF);
    bytes.insert(bytes.end(), events.begin(), events.end());
  }
  return bytes;
}

// A zero delta followed by the end-of-track meta event.
const FileBytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// A note on and, by running status, its release, then the end of the track.
const FileBytes kNote = {0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

FileBytes Joined(FileBytes a, const FileBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The long delta 0x81 0x80 0x00 reads as 1 × 128 × 128 = 16384 ticks. The endless delta runs past
// the four bytes a MIDI variable-length quantity may take. Cutting kNote.size() + 8 bytes removes
// the second track together with its eight-byte chunk header, while the file header still counts
// two tracks.
TEST(SongProblemTest, TellsPlayableSongsFromDamagedOnes) {
  const Case cases[] = {
      {"one track", Song({kNote}), true},
      {"program change and a long delta", Song({Joined({0x81, 0x80, 0x00, 0xC0, 5}, kEnd)}), true},
      {"system exclusive", Song({Joined({0x00, 0xF0, 0x02, 0x7E, 0xF7}, kEnd)}), true},
      {"thirty-two tracks", Song(std::vector<FileBytes>(32, kEnd)), true},
      {"empty file", {}, false},
      {"a WAV", Wave(10), false},
      {"no tracks", Song({}), false},
      {"thirty-three tracks", Song(std::vector<FileBytes>(33, kEnd)), false},
      {"long header", Song({kNote}, 8), false},
      {"last byte missing", Cut(Song({kNote}), 1), false},
      {"second track missing", Cut(Song({kNote, kNote}), kNote.size() + 8), false},
      {"note cut by its track's end", Song({{0x00, 0x90, 60}}), false},
      {"meta event longer than its track", Song({{0x00, 0xFF, 0x01, 0x7F, 'a'}}), false},
      {"data byte with no status before it", Song({Joined({0x00, 60, 100}, kEnd)}), false},
      {"endless delta", Song({{0x80, 0x80, 0x80, 0x80, 0x00}}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SongProblem(c.bytes) == nullptr, c.sound) << c.name;
  }
}

}  // namespace
