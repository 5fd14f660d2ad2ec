// asset_files: the builders, each writing its format's fields at their offsets.
#include "support/asset_files.h"

namespace asset_files {

// Bytes go out low byte first, and any bytes the resize adds are zero: value 0x1234 with size 2 at
// 10 sets bytes[10] = 0x34 and bytes[11] = 0x12.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = value >> (8 * i) & 0xFF;
}

// The same as PutLe but high byte first, as the MIDI header wants: 192 in 2 bytes gives 0x00 then
// 0xC0.
static void PutBe(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = value >> (8 * (size - 1 - i)) & 0xFF;
}

void Append(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// Parts are copied end to end in the order listed.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Bitmap(const BitmapShape& shape) {
  const int header = shape.os2 ? 12 : 40;
  const int entry = shape.os2 ? 3 : 4;
  // Only depths up to 8 carry a palette; with colours at -1 an 8-bit picture gets 1 << 8 = 256
  // entries.
  const int entries = shape.bits <= 8 ? (shape.colours >= 0 ? shape.colours : 1 << shape.bits) : 0;
  const int masks = !shape.os2 && shape.compression == 3 ? 12 : 0;
  // The pixels start after the 14-byte file header, the info header, the palette and any masks: 54
  // for the default 24-bit picture, 54 + 256 * 4 = 1078 for a full 8-bit one.
  const std::uint32_t pixels_at = 14 + header + entries * entry + masks;
  const std::uint64_t row =
      (static_cast<std::uint64_t>(shape.width > 0 ? shape.width : 0) * shape.bits + 31) / 32 * 4;
  const std::uint64_t rows =
      shape.height > 0 ? shape.height : -static_cast<std::int64_t>(shape.height);
  Bytes bytes;
  Append(bytes, "BM");
  // Writing at 10 grows the file to 14 zero-filled bytes, so the size field at 2 stays zero until
  // it is written last.
  PutLe(bytes, 10, pixels_at, 4);
  PutLe(bytes, 14, header, 4);
  if (shape.os2) {
    // The OS/2 header holds width and height in 2 bytes each, so a negative height is stored as
    // its low 16 bits.
    PutLe(bytes, 18, shape.width, 2);
    PutLe(bytes, 20, shape.height, 2);
    PutLe(bytes, 22, 1, 2);
    PutLe(bytes, 24, shape.bits, 2);
  } else {
    PutLe(bytes, 18, shape.width, 4);
    PutLe(bytes, 22, shape.height, 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, shape.bits, 2);
    PutLe(bytes, 30, shape.compression, 4);
    PutLe(bytes, 46, shape.colours >= 0 ? shape.colours : 0, 4);
  }
  // The Windows fields end at byte 50, and this pads the info header out to 54 with zeros; the
  // OS/2 fields already fill 26.
  bytes.resize(14 + header);
  for (int i = 0; i < entries; ++i) {
    for (int c = 0; c < entry; ++c) {
      // The fourth byte of each 4-byte entry stays zero; patterned entry 1 has its third byte (37
      // + 2 * 91) & 0xFF = 219.
      const bool colour = c < 3 && shape.patterned;
      bytes.push_back(colour ? (i * 37 + c * 91) & 0xFF : 0);
    }
  }
  if (masks != 0) {
    const bool wide = shape.bits == 32;
    bytes.resize(bytes.size() + masks);
    // The three masks sit right after the palette, at 54, 58 and 62 when there is none.
    PutLe(bytes, 14 + header + entries * entry,
          shape.red_mask ? shape.red_mask
          : wide         ? 0xFF0000
                         : 0xF800,
          4);
    PutLe(bytes, 18 + header + entries * entry,
          shape.green_mask ? shape.green_mask
          : wide           ? 0x00FF00
                           : 0x07E0,
          4);
    PutLe(bytes, 22 + header + entries * entry,
          shape.blue_mask ? shape.blue_mask
          : wide          ? 0x0000FF
                          : 0x001F,
          4);
  }
  // The default picture gets 16 * 3 = 48 pixel bytes, byte i being (i * 29 + 7) & 0xFF when
  // patterned.
  for (std::uint64_t i = 0; i < row * rows; ++i) {
    bytes.push_back(shape.patterned ? (i * 29 + 7) & 0xFF : 0);
  }
  // The total size goes in last, once every part is appended: 54 + 48 = 102 for the default
  // picture.
  PutLe(bytes, 2, bytes.size(), 4);
  return bytes;
}

Bytes Wave(const WaveShape& shape) {
  Bytes bytes;
  // The four dashes hold the RIFF size until it is known; the fmt chunk's length of 16 goes right
  // after its tag.
  Append(bytes, "RIFF----WAVEfmt ");
  PutLe(bytes, 16, 16, 4);
  PutLe(bytes, 20, shape.format, 2);
  PutLe(bytes, 22, shape.channels, 2);
  PutLe(bytes, 24, shape.rate, 4);
  // Byte rate and block size follow from the shape: 44100 * 1 * 16 / 8 = 88200 and 1 * 16 / 8 = 2.
  PutLe(bytes, 28, shape.rate * shape.channels * shape.bits / 8, 4);
  PutLe(bytes, 32, shape.channels * shape.bits / 8, 2);
  PutLe(bytes, 34, shape.bits, 2);
  if (!shape.list.empty()) {
    Append(bytes, "LIST");
    // Writing at the current end appends the length, which counts only the text and never the pad
    // byte.
    PutLe(bytes, bytes.size(), shape.list.size(), 4);
    Append(bytes, shape.list);
    if (shape.list_padded && shape.list.size() % 2 != 0) bytes.push_back(0);
  }
  Append(bytes, "data");
  PutLe(bytes, bytes.size(), shape.data_length, 4);
  for (std::uint32_t i = 0; i < shape.data_length; ++i) {
    bytes.push_back(shape.patterned ? (i * 53 + 11) & 0xFF : 0);
  }
  // The RIFF size excludes the first 8 bytes: a wave with no LIST and no samples is 44 bytes and
  // records 36.
  PutLe(bytes, 4, bytes.size() - 8, 4);
  return bytes;
}

Bytes Song(const SongShape& shape) {
  Bytes bytes;
  Append(bytes, "MThd");
  // header_length is written as given, but the header body is always the 6 bytes of type, track
  // count and division.
  PutBe(bytes, 4, shape.header_length, 4);
  PutBe(bytes, 8, shape.type, 2);
  PutBe(bytes, 10, shape.tracks.size(), 2);
  PutBe(bytes, 12, shape.division, 2);
  for (const Bytes& events : shape.tracks) {
    Append(bytes, "MTrk");
    // Each track's length counts only its event bytes, not the MTrk tag or the length itself.
    PutBe(bytes, bytes.size(), events.size(), 4);
    bytes.insert(bytes.end(), events.begin(), events.end());
  }
  return bytes;
}

}  // namespace asset_files
