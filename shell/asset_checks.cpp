// asset_checks: header and layout checks of the three asset formats the game loads.
#include "shell/asset_checks.h"

#include <cstdio>
#include <cstring>

// Reads in 64 KiB chunks until fread returns zero. `bytes` is cleared only once the file has
// opened, so a failed open leaves it as it was. A read error returns false after the bytes read so
// far have already been appended.
bool ReadWholeFile(const char* path, FileBytes& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns zero both at end of file and on failure; ferror tells the two apart.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Byte readers that never look past the end: a field beyond it reads as false.
static bool Has(const FileBytes& bytes, std::uint64_t at, std::uint64_t length) {
  // Testing `length` against the room left after `at`, and never computing `at + length`, means
  // huge offsets cannot wrap. Size 10, at 8, length 4: room is 2, so false.
  return at <= bytes.size() && length <= bytes.size() - at;
}

static bool Le16(const FileBytes& bytes, std::uint64_t at, std::uint32_t& value) {
  if (!Has(bytes, at, 2)) return false;
  value = bytes[at] | bytes[at + 1] << 8;
  return true;
}

static bool Le32(const FileBytes& bytes, std::uint64_t at, std::uint32_t& value) {
  if (!Has(bytes, at, 4)) return false;
  // The top byte is widened first because a promoted int holding 0x80 or more, shifted by 24,
  // would overflow int.
  value = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
          static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  return true;
}

static bool Be32(const FileBytes& bytes, std::uint64_t at, std::uint32_t& value) {
  if (!Has(bytes, at, 4)) return false;
  // Same widening for the top byte, which here comes first.
  value = static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
          bytes[at + 3];
  return true;
}

// Compares exactly four bytes with no terminator, so a tag must be four characters, as "fmt " is.
static bool Tag(const FileBytes& bytes, std::uint64_t at, const char* tag) {
  return Has(bytes, at, 4) && std::memcmp(&bytes[at], tag, 4) == 0;
}

// The library's bitmap loader knows these two header sizes only.
constexpr std::uint32_t OS2_HEADER = 12;
constexpr std::uint32_t WINDOWS_HEADER = 40;
constexpr std::uint32_t UNCOMPRESSED = 0;
constexpr std::uint32_t BIT_FIELDS = 3;
// Far beyond any picture the game shows, and small enough that a garbled header cannot
// ask for gigabytes.
constexpr std::int64_t MAX_SIDE = 16384;

// Offsets follow the BMP layout: the pixel offset at 10 and the info header's size at 14. The OS/2
// header keeps 16-bit width, height and bits at 18, 20 and 24. The Windows header keeps 32-bit
// width and height at 18 and 22, bits at 28 and compression at 30.
const char* BitmapProblem(const FileBytes& bytes) {
  if (!Has(bytes, 0, 2) || bytes[0] != 'B' || bytes[1] != 'M') return "not a BMP picture";
  std::uint32_t pixels_at = 0, header_size = 0;
  if (!Le32(bytes, 10, pixels_at) || !Le32(bytes, 14, header_size)) return "cut short";
  std::int64_t width, height;
  std::uint32_t bits = 0, compression = UNCOMPRESSED;
  if (header_size == OS2_HEADER) {
    std::uint32_t w = 0, h = 0;
    if (!Le16(bytes, 18, w) || !Le16(bytes, 20, h) || !Le16(bytes, 24, bits)) return "cut short";
    width = w;
    height = h;
  } else if (header_size == WINDOWS_HEADER) {
    std::uint32_t w = 0, h = 0;
    if (!Le32(bytes, 18, w) || !Le32(bytes, 22, h) || !Le16(bytes, 28, bits) ||
        !Le32(bytes, 30, compression)) {
      return "cut short";
    }
    // Read as signed so that a negative height stays negative and is turned away below.
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
  } else {
    return "an unsupported BMP header (save as Windows 3.x BMP)";
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return "an unsupported number of bits per pixel";
  }
  // Bit fields at 16 or 32 bits store plain pixels; at any other depth they count as compression
  // and are rejected.
  if (compression == BIT_FIELDS && (bits == 16 || bits == 32)) compression = UNCOMPRESSED;
  if (compression != UNCOMPRESSED) return "compressed pixels (save uncompressed)";
  // Rows stored top-down (a negative height) are read bottom-up by the library.
  if (width <= 0 || height <= 0) return "no pixels";
  if (width > MAX_SIDE || height > MAX_SIDE) return "a size too large for a picture";
  // Each row is padded to a multiple of four bytes. For width 3 at 24 bits: 72 bits, (72 + 31) /
  // 32 * 4 = 12 bytes.
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // The pixels must start after the 14-byte file header and the info header. With both sides
  // capped at MAX_SIDE, the 64-bit product cannot overflow.
  if (pixels_at < 14 + header_size || !Has(bytes, pixels_at, row_bytes * height)) {
    return "cut short";
  }
  return nullptr;
}

constexpr std::uint32_t PCM = 1;

// Walks the chunks from offset 12. The first data chunk ends the walk, so anything after it is
// never looked at.
const char* WaveProblem(const FileBytes& bytes) {
  if (!Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return "not a WAV sound";
  bool format_seen = false;
  std::uint64_t at = 12;
  while (Has(bytes, at, 8)) {
    std::uint32_t length = 0;
    Le32(bytes, at + 4, length);
    const std::uint64_t body = at + 8;
    if (Tag(bytes, at, "fmt ")) {
      std::uint32_t format = 0, channels = 0, bits = 0;
      // Format code, channel count and bits per sample sit at offsets 0, 2 and 14 of the format
      // body.
      if (length < 16 || !Has(bytes, body, 16)) return "cut short";
      Le16(bytes, body, format);
      Le16(bytes, body + 2, channels);
      Le16(bytes, body + 14, bits);
      if (format != PCM) return "compressed sound (save as PCM)";
      if (channels != 1 && channels != 2) return "an unsupported number of channels";
      if (bits != 8 && bits != 16) return "an unsupported sample size";
      format_seen = true;
    } else if (Tag(bytes, at, "data")) {
      if (!format_seen) return "sound data before its format";
      if (length == 0) return "no sound data";
      if (!Has(bytes, body, length)) return "cut short";
      return nullptr;
    }
    // Chunks are padded to an even length.
    at = body + length + (length & 1);
  }
  return format_seen ? "no sound data" : "cut short";
}

// The library plays at most this many tracks.
constexpr std::uint32_t MAX_TRACKS = 32;

// Reads a variable-length number of at most four bytes at `at` below `end`.
static bool VariableLength(const FileBytes& bytes, std::uint64_t& at, std::uint64_t end,
                           std::uint32_t& value) {
  // Seven bits per byte, high bit set while more follow: 0x81 0x00 gives 128. A fourth byte with
  // its high bit set fails. `at` moves past every byte read, even on failure.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const std::uint8_t byte = bytes[at++];
    value = value << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Walks one track's events: every length must end inside the track.
static const char* TrackProblem(const FileBytes& bytes, std::uint64_t at, std::uint64_t end) {
  // Zero means no channel status yet. Meta and system-exclusive events leave the running status as
  // it was.
  std::uint8_t running = 0;
  while (at < end) {
    std::uint32_t delta = 0, length = 0;
    if (!VariableLength(bytes, at, end, delta) || at >= end) return "a cut event";
    std::uint8_t status = bytes[at];
    if (status & 0x80) {
      ++at;
    } else if (running == 0) {
      return "an event without a status";
    } else {
      status = running;
    }
    if (status == 0xFF) {
      if (at >= end) return "a cut event";
      ++at;  // meta type
      if (!VariableLength(bytes, at, end, length)) return "a cut event";
    } else if (status == 0xF0 || status == 0xF7) {
      if (!VariableLength(bytes, at, end, length)) return "a cut event";
    } else if (status >= 0xF0) {
      return "an unknown event";
    } else {
      running = status;
      const std::uint8_t kind = status & 0xF0;
      // Program change and channel pressure carry one data byte; the other channel messages carry
      // two.
      length = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    // Comparing against the bytes left, rather than adding, keeps a huge length from wrapping
    // `at`.
    if (length > end - at) return "a cut event";
    at += length;
  }
  return nullptr;
}

const char* SongProblem(const FileBytes& bytes) {
  if (!Tag(bytes, 0, "MThd")) return "not a MIDI song";
  std::uint32_t header_length = 0, tracks = 0;
  // Proving bytes 8 to 13 present lets the track count be read directly below.
  if (!Be32(bytes, 4, header_length) || !Has(bytes, 8, 6)) return "cut short";
  // The library reads a six-byte header and nothing else before the first track.
  if (header_length != 6) return "an unsupported MIDI header";
  tracks = bytes[10] << 8 | bytes[11];
  if (tracks == 0) return "no tracks";
  if (tracks > MAX_TRACKS) return "too many tracks";
  // The first track follows the 8-byte chunk head and the 6-byte header.
  std::uint64_t at = 14;
  for (std::uint32_t track = 0; track < tracks; ++track) {
    std::uint32_t length = 0;
    if (!Tag(bytes, at, "MTrk") || !Be32(bytes, at + 4, length)) return "cut short";
    if (!Has(bytes, at + 8, length)) return "cut short";
    // Has has just shown this end lies inside the file.
    if (const char* problem = TrackProblem(bytes, at + 8, at + 8 + length)) return problem;
    at += 8 + length;
  }
  return nullptr;
}
