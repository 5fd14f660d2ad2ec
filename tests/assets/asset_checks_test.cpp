// asset_checks_test: damaged and sound pictures, sounds and songs, built byte by byte.
#include "assets/asset_checks.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "assets/asset_reading.h"
#include "support/asset_files.h"

namespace {

using asset_files::Append;
using asset_files::PutLe;

constexpr int BIT_FIELDS = 3;

// A Windows BMP of the given size and depth with its whole palette and its pixel rows
// present; a bit-field picture has the masks of its depth (8-8-8 or 5-6-5).
FileBytes Bitmap(std::int32_t width, std::int32_t height, int bits, int compression = 0) {
  asset_files::BitmapShape shape;
  shape.width = width;
  shape.height = height;
  shape.bits = bits;
  shape.compression = compression;
  return asset_files::Bitmap(shape);
}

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
  PutLe(bytes, 18, width, 4);
  return bytes;
}

// A bit-field picture with other red and blue masks, which set the depth the loader reads.
FileBytes WithMasks(FileBytes bytes, std::uint32_t red, std::uint32_t blue) {
  PutLe(bytes, 54, red, 4);
  PutLe(bytes, 62, blue, 4);
  return bytes;
}

// A bit-field picture whose header stops before the masks: the loader takes the masks from
// the first pixels and reads its rows twelve bytes later than they start.
FileBytes BitFieldsWithoutMasks() {
  FileBytes bytes = Bitmap(4, 4, 32);
  PutLe(bytes, 30, BIT_FIELDS, 4);
  PutLe(bytes, 54, 0xFF0000, 4);
  PutLe(bytes, 62, 0x0000FF, 4);
  return bytes;
}

// A picture whose pixel offset points into its header: the loader reads no palette and takes
// the pixels from the end of the header.
FileBytes OffsetInsideHeader() {
  FileBytes bytes = Bitmap(5, 3, 24);
  PutLe(bytes, 10, 20, 4);
  return bytes;
}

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
      {"32-bit with bit fields", Bitmap(4, 4, 32, BIT_FIELDS), true},
      {"16-bit with 5-6-5 bit fields", Bitmap(3, 2, 16, BIT_FIELDS), true},
      {"last row without its padding", Cut(Bitmap(50, 48, 24), 2), true},
      {"pixel offset inside the header", OffsetInsideHeader(), true},
      {"1-bit with a two-colour palette", Bitmap(9, 3, 1), true},
      {"empty file", {}, false},
      {"a WAV",
       [] {
         FileBytes b;
         Append(b, "RIFF\x10\0\0\0WAVEfmt ");
         return b;
       }(),
       false},
      {"header only", Cut(Bitmap(50, 48, 24), 50 * 48 * 3 + 2), false},
      {"last pixel byte missing", Cut(Bitmap(50, 48, 24), 3), false},
      {"8-bit last row without its padding: read in whole words", Cut(Bitmap(5, 2, 8), 1), false},
      {"bit fields without their masks", BitFieldsWithoutMasks(), false},
      {"8-8-8 bit fields in a 16-bit picture's rows",
       WithMasks(Bitmap(4, 4, 16, BIT_FIELDS), 0xFF0000, 0x0000FF), false},
      {"unknown bit fields", WithMasks(Bitmap(4, 4, 16, BIT_FIELDS), 0x00F0, 0x000F), false},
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
    EXPECT_EQ(BitmapProblem(c.bytes) == nullptr, c.sound) << c.name;
  }
}

// A RIFF WAVE with the given format fields and data length, its samples present.
FileBytes Wave(std::uint32_t data_length, int format = 1, int channels = 1, int bits = 16) {
  asset_files::WaveShape shape;
  shape.data_length = data_length;
  shape.format = format;
  shape.channels = channels;
  shape.bits = bits;
  return asset_files::Wave(shape);
}

// An odd-length chunk between the format and the data, with or without the pad byte the
// format asks for (the library does not skip it).
FileBytes WaveWithListChunk(bool padded) {
  asset_files::WaveShape shape;
  shape.data_length = 4;
  shape.list = "abc";
  shape.list_padded = padded;
  return asset_files::Wave(shape);
}

// A sound followed by another data chunk of the given length and present bytes.
FileBytes WithSecondData(FileBytes bytes, std::uint32_t length, size_t present) {
  Append(bytes, "data");
  PutLe(bytes, bytes.size(), length, 4);
  bytes.resize(bytes.size() + present);
  return bytes;
}

// A padded odd chunk, then a chunk of 64 KiB and the data. The library, not skipping the
// pad byte, reads a data chunk of 16 MiB from the bytes after it.
FileBytes PadMisreadAsData() {
  FileBytes bytes = Wave(0);
  bytes.resize(36);
  Append(bytes, "LIST");
  PutLe(bytes, 40, 1, 4);
  Append(bytes, "x");
  Append(bytes, "data");  // from the pad byte on: the library's tag, "ata" the chunk's own
  PutLe(bytes, 49, 0x01000000, 4);
  bytes.resize(54 + 0x10000);
  Append(bytes, "data");
  PutLe(bytes, bytes.size(), 4, 4);
  bytes.resize(bytes.size() + 4);
  return bytes;
}

// A sound followed by another PCM format chunk, a copy of its own, stating the given length.
FileBytes WithSecondFormat(FileBytes bytes, std::uint32_t length) {
  const FileBytes format = Wave(0);  // "fmt ", its length and its 16 bytes at 12 to 36
  const size_t at = bytes.size();
  bytes.insert(bytes.end(), format.begin() + 12, format.begin() + 36);
  PutLe(bytes, at + 4, length, 4);
  return bytes;
}

FileBytes WithRate(FileBytes bytes, std::uint32_t rate) {
  PutLe(bytes, 24, rate, 4);
  return bytes;
}

FileBytes DataBeforeFormat() {
  FileBytes bytes;
  Append(bytes, "RIFF----WAVEdata");
  PutLe(bytes, 16, 2, 4);
  bytes.resize(22);
  return bytes;
}

TEST(WaveProblemTest, TellsPlayableSoundsFromDamagedOnes) {
  const Case cases[] = {
      {"16-bit mono", Wave(100), true},
      {"8-bit stereo", Wave(100, 1, 2, 8), true},
      {"odd chunk without its pad byte before the data", WaveWithListChunk(false), true},
      {"odd chunk padded before the data: the library loses the data", WaveWithListChunk(true),
       false},
      {"odd chunk padded: the library reads 16 MiB of data from the pad on", PadMisreadAsData(),
       false},
      {"second data chunk asking for 2 GiB", WithSecondData(Wave(2), 0x7FFFFFFF, 0), false},
      {"second data chunk of a negative length", WithSecondData(Wave(2), 0xFFFFFFF0, 0), false},
      {"small second data chunk replacing the first", WithSecondData(Wave(2), 2, 2), false},
      {"format chunk whose length the loader's count overflows",
       WithSecondFormat(Wave(2), 0x8000000F), false},
      {"format chunk of the most negative length the loader counts down safely",
       WithSecondFormat(Wave(2), 0x80000010), true},
      {"second data chunk cut inside its length", Cut(WithSecondData(Wave(2), 0, 0), 1), false},
      {"16-bit stereo ending inside its last pair", Wave(7, 1, 2, 16), false},
      {"no sample rate", WithRate(Wave(100), 0), false},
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
FileBytes Song(const std::vector<FileBytes>& tracks, std::uint32_t header_length = 6,
               std::uint32_t division = 192) {
  asset_files::SongShape shape;
  shape.tracks = tracks;
  shape.header_length = header_length;
  shape.division = division;
  return asset_files::Song(shape);
}

// The end of a track, a beat after its last event; and at once.
const FileBytes kEnd = {0x60, 0xFF, 0x2F, 0x00};
const FileBytes kEndAtOnce = {0x00, 0xFF, 0x2F, 0x00};
// A note on and, by running status, its release, then the end of the track.
const FileBytes kNote = {0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

FileBytes Joined(const FileBytes& a, const FileBytes& b) { return asset_files::Joined({a, b}); }

TEST(SongProblemTest, TellsPlayableSongsFromDamagedOnes) {
  const Case cases[] = {
      {"one track", Song({kNote}), true},
      {"program change and a long delta", Song({Joined({0x81, 0x80, 0x00, 0xC0, 5}, kEnd)}), true},
      {"system exclusive", Song({Joined({0x00, 0xF0, 0x02, 0x7E, 0xF7}, kEnd)}), true},
      {"thirty-two tracks", Song(std::vector<FileBytes>(32, kEnd)), true},
      {"bytes after End of Track", Song({Joined(kNote, {0x00, 0x00})}), true},
      {"SMPTE timing", Song({kNote}, 6, 0xE728), true},
      {"a pause of 4096 beats",
       Song({Joined({0x00, 0x90, 60, 100, 0xB0, 0x80, 0x00, 60, 0}, kEnd)}), true},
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
      {"note number of 128 or more", Song({Joined({0x00, 0x90, 0x80, 0x40}, kEnd)}), false},
      {"program of 128 or more", Song({Joined({0x00, 0xC0, 0x90}, kEnd)}), false},
      {"long first delta read as a drum note of 129 when the song starts",
       Song({Joined({0x99, 0x81, 0x00, 0x90, 60, 100, 0x60, 60, 0}, kEnd)}), false},
      {"track without End of Track", Song({{0x00, 0x90, 60, 100, 0x60, 60, 0}}), false},
      {"empty track", Song({kNote, {}}), false},
      {"short tempo change as the last event", Song({kNote, {0x60, 0xFF, 0x51, 0x01, 0x20}}),
       false},
      {"no ticks a beat", Song({kNote}, 6, 0), false},
      {"every track ends at its first tick",
       Song({kEndAtOnce, Joined({0x00, 0xF0, 0x02, 0x7E, 0xF7}, kEndAtOnce)}), false},
      {"note 0 bent below the synth's lowest note",
       Song({Joined({0x00, 0xE0, 0x00, 0x00, 0x00, 0x90, 0x00, 0x40}, kEnd)}), false},
      {"a pause of more than 4096 beats",
       Song({Joined({0x00, 0x90, 60, 100, 0xB0, 0x81, 0x40, 60, 0}, kEnd)}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SongProblem(c.bytes) == nullptr, c.sound) << c.name;
  }
}

// The game loads what the checks passed from the same bytes, through the library's loaders.
TEST(AssetReadingTest, LoadsCheckedBytesAsTheLibraryReadsThem) {
  // A 4-bit picture with three palette entries (entry 1 white) whose second pixel uses
  // entry 9, which the file leaves out: the library would convert through an unset entry.
  FileBytes picture = Bitmap(2, 1, 4);
  PutLe(picture, 10, 54 + 3 * 4, 4);
  picture.erase(picture.begin() + 54 + 3 * 4, picture.begin() + 54 + 16 * 4);
  PutLe(picture, 54 + 4, 0x00FFFFFF, 4);
  picture[54 + 3 * 4] = 0x19;
  ASSERT_EQ(BitmapProblem(picture), nullptr);
  BITMAP* bitmap = ReadBitmap(picture);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap_color_depth(bitmap), 16);
  EXPECT_EQ(getpixel(bitmap, 0, 0), makecol16(255, 255, 255));
  EXPECT_EQ(getpixel(bitmap, 1, 0), makecol16(0, 0, 0));
  destroy_bitmap(bitmap);

  const FileBytes sound = WaveWithListChunk(false);
  ASSERT_EQ(WaveProblem(sound), nullptr);
  SAMPLE* sample = ReadWave(sound);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->bits, 16);
  EXPECT_EQ(sample->len, 2UL);
  destroy_sample(sample);

  const FileBytes song = Song({kNote, Joined(kNote, {0x00, 0x00})});
  ASSERT_EQ(SongProblem(song), nullptr);
  MIDI* midi = ReadSong(song);
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->divisions, 192);
  EXPECT_EQ(midi->track[1].len, static_cast<int>(kNote.size() + 2));
  EXPECT_EQ(midi->track[2].data, nullptr);
  destroy_midi(midi);
}

}  // namespace
