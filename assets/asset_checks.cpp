// asset_checks: each format walked the way the library's loader (and, for the song, its
// player) walks it, so that a file is turned away before the library can be hurt by it.
#include "assets/asset_checks.h"

#include <cstdio>
#include <cstring>
#include <limits>

bool ReadWholeFile(const char* path, FileBytes& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Byte readers. `Has` and `Tag` never look past the end (a field beyond it reads as false);
// the number readers do not look: their callers see to it with `Has` first.
static bool Has(const FileBytes& bytes, std::uint64_t at, std::uint64_t length) {
  return at <= bytes.size() && length <= bytes.size() - at;
}

static std::uint32_t Le16(const FileBytes& bytes, std::uint64_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

static std::uint32_t Le32(const FileBytes& bytes, std::uint64_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

static std::uint32_t Be32(const FileBytes& bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

static bool Tag(const FileBytes& bytes, std::uint64_t at, const char* tag) {
  return Has(bytes, at, 4) && std::memcmp(&bytes[at], tag, 4) == 0;
}

// The library's bitmap loader knows these two header sizes only.
constexpr std::uint32_t OS2_HEADER = 12;
constexpr std::uint32_t WINDOWS_HEADER = 40;
constexpr std::uint32_t UNCOMPRESSED = 0;
constexpr std::uint32_t BIT_FIELDS = 3;
constexpr std::uint64_t FILE_HEADER = 14;
// Far beyond any picture the game shows, and small enough that a garbled header cannot
// ask for gigabytes.
constexpr std::uint64_t MAX_SIDE = 16384;

// The depth the loader gives a bit-field picture: it knows three pairs of red and blue masks
// and refuses the rest.
static int BitFieldDepth(std::uint32_t red, std::uint32_t blue) {
  if (blue == 0x001F && red == 0x7C00) return 15;
  if (blue == 0x001F && red == 0xF800) return 16;
  if (blue == 0x0000FF && red == 0xFF0000) return 32;
  return 0;
}

const char* BitmapProblem(const FileBytes& bytes) {
  if (!Has(bytes, 0, 2) || bytes[0] != 'B' || bytes[1] != 'M') return "not a BMP picture";
  if (!Has(bytes, 0, FILE_HEADER + 4)) return "cut short";
  const std::uint32_t pixels_at = Le32(bytes, 10);
  const std::uint32_t header_size = Le32(bytes, 14);
  if (header_size != OS2_HEADER && header_size != WINDOWS_HEADER) {
    return "an unsupported BMP header (save as Windows 3.x BMP)";
  }
  const std::uint64_t header_end = FILE_HEADER + header_size;
  if (!Has(bytes, 0, header_end)) return "cut short";
  std::uint64_t width, height;
  std::uint32_t bits, compression = UNCOMPRESSED;
  if (header_size == OS2_HEADER) {
    width = Le16(bytes, 18);
    height = Le16(bytes, 20);
    bits = Le16(bytes, 24);
  } else {
    width = Le32(bytes, 18);
    height = Le32(bytes, 22);
    bits = Le16(bytes, 28);
    compression = Le32(bytes, 30);
  }
  if (compression != UNCOMPRESSED && compression != BIT_FIELDS) {
    return "compressed pixels (save uncompressed)";
  }
  // On this platform the loader reads the height as an unsigned number: rows stored top-down
  // (a negative height) ask for a picture billions of rows high.
  if (header_size == WINDOWS_HEADER && height >= 0x80000000) {
    return "rows stored top-down (save bottom-up)";
  }
  if (width == 0 || height == 0) return "no pixels";
  if (width > MAX_SIDE || height > MAX_SIDE) return "a size too large for a picture";

  // Where the pixels start: after the masks of a bit-field picture, whatever the header says;
  // otherwise after the palette, which is everything up to the stated pixel offset. An offset
  // inside the header is a palette of no bytes, and the pixels follow the header.
  std::uint64_t rows_at = header_end;
  std::uint64_t pixel_bytes = 0, padded_pixels = 0;
  if (compression == BIT_FIELDS) {
    if (!Has(bytes, header_end, 12)) return "cut short";
    const int depth = BitFieldDepth(Le32(bytes, header_end), Le32(bytes, header_end + 8));
    if (depth == 0) return "unsupported bit fields (save with 5-5-5, 5-6-5 or 8-8-8 masks)";
    rows_at += 12;
    pixel_bytes = depth == 32 ? 4 : 2;
  } else {
    // The palette's length, as the loader computes it: the difference in 32 bits, as an int.
    const auto palette_bytes =
        static_cast<std::int32_t>(pixels_at - static_cast<std::uint32_t>(header_end));
    if (palette_bytes > 0) rows_at += static_cast<std::uint64_t>(palette_bytes);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
      return "an unsupported number of bits per pixel";
    }
    // Up to eight bits a pixel, rows are read in whole four-byte words; deeper rows pixel by
    // pixel, and their padding byte by byte.
    if (bits > 8) {
      pixel_bytes = bits / 8;
    } else {
      padded_pixels = bits;
    }
  }
  const std::uint64_t row_bytes = padded_pixels != 0 ? (width * padded_pixels + 31) / 32 * 4
                                                     : (width * pixel_bytes + 3) / 4 * 4;
  // Only the padding after the last row may be missing: the loader reads it, but nothing of
  // it reaches the picture.
  const std::uint64_t last_row = padded_pixels != 0 ? row_bytes : width * pixel_bytes;
  if (!Has(bytes, rows_at, row_bytes * (height - 1) + last_row)) return "cut short";
  return nullptr;
}

constexpr std::uint32_t PCM = 1;
// What the loader assumes until a format chunk says otherwise.
constexpr int DEFAULT_BITS = 8;
constexpr int DEFAULT_CHANNELS = 1;

// Walks the chunks as the loader does, to the end of the file: it reads lengths as signed
// 32-bit numbers, does not skip a pad byte after an odd chunk, starts a new sample at every
// data chunk, and after the samples goes on right after the last one it read.
static const char* WaveWalk(const FileBytes& bytes, bool pad_odd_chunks) {
  std::uint64_t at = 12;
  int bits = DEFAULT_BITS, channels = DEFAULT_CHANNELS;
  bool format_seen = false, data_seen = false;
  while (Has(bytes, at, 4)) {
    const std::uint64_t tag_at = at;
    at += 4;
    // A length cut by the end of the file reads as -1, and the chunk is still looked at.
    std::int32_t length = -1;
    if (Has(bytes, at, 4)) {
      length = static_cast<std::int32_t>(Le32(bytes, at));
      at += 4;
    } else {
      at = bytes.size();
    }
    if (Tag(bytes, tag_at, "fmt ")) {
      // The loader takes the 16 bytes it reads off the length, a field at a time, in signed
      // arithmetic: a length within 16 of the most negative overflows.
      if (length < std::numeric_limits<std::int32_t>::min() + 16) {
        return "a format chunk of impossible length";
      }
      if (!Has(bytes, at, 16)) return "cut short";
      if (Le16(bytes, at) != PCM) return "compressed sound (save as PCM)";
      channels = static_cast<int>(Le16(bytes, at + 2));
      if (channels != 1 && channels != 2) return "an unsupported number of channels";
      if (static_cast<std::int32_t>(Le32(bytes, at + 4)) <= 0) return "no sample rate";
      bits = static_cast<int>(Le16(bytes, at + 14));
      if (bits != 8 && bits != 16) return "an unsupported sample size";
      format_seen = true;
      at += 16;
      length = static_cast<std::int32_t>(static_cast<std::uint32_t>(length) - 16);
    } else if (Tag(bytes, tag_at, "data")) {
      if (!format_seen) return "sound data before its format";
      if (data_seen) return "more than one block of sound data";
      data_seen = true;
      if (length <= 0) return "no sound data";
      // The samples the loader makes room for; sixteen-bit ones are read in whole pairs.
      std::int64_t samples = channels == 2 ? (static_cast<std::int64_t>(length) + 1) / 2 : length;
      if (bits == 16) samples /= 2;
      if (samples <= 0) return "no sound data";
      const std::uint64_t read = bits == 8 ? static_cast<std::uint64_t>(length)
                                           : static_cast<std::uint64_t>(samples) * channels * 2;
      if (!Has(bytes, at, read)) return "cut short";
      at += read;
      if (pad_odd_chunks) at += read & 1;
      continue;
    }
    if (length > 0) at += static_cast<std::uint64_t>(length);
    if (pad_odd_chunks && length > 0) at += length & 1;
  }
  if (!data_seen) return format_seen ? "no sound data" : "cut short";
  return nullptr;
}

const char* WaveProblem(const FileBytes& bytes) {
  if (!Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return "not a WAV sound";
  const char* problem = WaveWalk(bytes, false);
  // The format pads odd chunks to an even length, but the library does not skip the pad
  // byte: say so rather than only that the sound is missing.
  if (problem != nullptr && WaveWalk(bytes, true) == nullptr) {
    return "a chunk padded to an even length, which the library cannot read past";
  }
  return problem;
}

// The library plays at most this many tracks.
constexpr std::uint32_t MAX_TRACKS = 32;
constexpr std::uint64_t END_OF_TRACK = 0x2F;
constexpr std::uint64_t TEMPO = 0x51;
constexpr int DRUMS = 9;
constexpr int BEND_CENTRE = 0x2000;
// Between two events the player counts the beats passed one by one, within one call of its
// timer callback, and every timer of the game waits for it: a pause of this many beats takes
// it a fraction of a millisecond.
constexpr std::uint64_t LONGEST_PAUSE_BEATS = 4096;

// A track's bytes, read as the library reads them: every byte it touches must lie inside.
struct Track {
  const std::uint8_t* data;
  std::uint64_t length;
};

// Reads a variable-length number as the library does, without a limit on its bytes and
// wrapping as its unsigned long wraps; false when it runs off the track.
static bool VariableLength(const Track& track, std::uint64_t& at, std::uint64_t& value) {
  if (at >= track.length) return false;
  value = track.data[at] & 0x7F;
  while (track.data[at] & 0x80) {
    if (++at >= track.length) return false;
    value = value << 7 | (track.data[at] & 0x7F);
  }
  ++at;
  return true;
}

static bool IsData(std::uint8_t byte) { return byte < 0x80; }

static bool Inside(const Track& track, std::uint64_t at, std::uint64_t count) {
  return at <= track.length && count <= track.length - at;
}

// What one track's events add up to for the player.
struct TrackTiming {
  std::uint64_t ticks_to_end = 0;   // the sum of its delta times up to End of Track
  std::uint64_t longest_delta = 0;  // the longest single delta time
  bool lowest_notes = false;        // a melodic note 0 or 1 starts
  bool bent_down = false;           // a pitch bend below the centre
};

// The player's walk over one track, from its first delta time to End of Track. Before it
// looks at an event the player reads the two bytes after the status (after a running-status
// data byte, the one after it), whatever the event's length.
static const char* PlayerProblem(const Track& track, TrackTiming& timing) {
  std::uint64_t at = 0, delta = 0;
  if (!VariableLength(track, at, delta)) return "a track without End of Track";
  std::uint8_t running = 0;
  for (;;) {
    if (delta > 0x0FFFFFFF) return "a delta time beyond the MIDI range";
    timing.ticks_to_end += delta;
    if (delta > timing.longest_delta) timing.longest_delta = delta;
    if (at >= track.length) return "a track without End of Track";
    std::uint8_t status = track.data[at++];
    std::uint8_t first, second;
    if (!IsData(status)) {
      if (status != 0xF0 && status != 0xF7 && status != 0xFF) running = status;
      if (!Inside(track, at, 2)) return "a cut event";
      first = track.data[at];
      second = track.data[at + 1];
    } else {
      if (at >= track.length) return "a cut event";
      // The library would play a data byte without a status before it as a delta time.
      if (running == 0) return "an event without a status";
      first = status;
      second = track.data[at];
      status = running;
      --at;
    }
    const std::uint8_t kind = status >> 4;
    if (kind >= 0x8 && kind <= 0xE) {
      const bool two = kind != 0xC && kind != 0xD;
      if (!IsData(first) || (two && !IsData(second)))
        return "a note or controller value of 128 or more";
      if (kind == 0x9 && (status & 0x0F) != DRUMS && first < 2 && second > 0) {
        timing.lowest_notes = true;
      }
      if (kind == 0xE && (first | second << 7) < BEND_CENTRE) timing.bent_down = true;
      at += two ? 2 : 1;
    } else if (status == 0xF0 || status == 0xF7) {
      std::uint64_t length = 0;
      if (!VariableLength(track, at, length) || length > track.length - at) return "a cut event";
      at += length;
    } else if (status == 0xF2) {
      at += 2;
    } else if (status == 0xF3) {
      at += 1;
    } else if (status == 0xFF) {
      const std::uint8_t type = track.data[at++];
      std::uint64_t length = 0;
      if (!VariableLength(track, at, length)) return "a cut event";
      if (type == END_OF_TRACK) return nullptr;
      if (type == TEMPO) {
        // The player reads three bytes of tempo whatever the event's length says.
        if (!Inside(track, at, 3)) return "a cut tempo change";
      }
      if (length > track.length - at) return "a cut event";
      at += length;
    }
    if (!VariableLength(track, at, delta)) return "a track without End of Track";
  }
}

// The walk the player makes over every track when the song starts, to learn which
// instruments it uses: from the first byte to the track's end, End of Track or not, reading
// an event first and its delta time after it. A program or a drum note indexes a table of
// 128 entries.
static const char* PatchScanProblem(const Track& track) {
  std::uint64_t at = 0;
  std::uint8_t running = 0;
  while (at < track.length) {
    std::uint8_t event = track.data[at];
    if (!IsData(event)) {
      ++at;
      if (event != 0xF0 && event != 0xF7 && event != 0xFF) running = event;
    } else {
      event = running;
    }
    const std::uint8_t kind = event >> 4;
    std::uint64_t length = 0;
    if (kind == 0xC || (kind == 0x9 && (event & 0x0F) == DRUMS)) {
      if (at >= track.length) return "a cut event";
      if (!IsData(track.data[at])) return "a note or controller value of 128 or more";
      at += kind == 0xC ? 1 : 2;
    } else if (kind == 0x8 || kind == 0x9 || kind == 0xA || kind == 0xB || kind == 0xE) {
      at += 2;
    } else if (kind == 0xD || event == 0xF3) {
      at += 1;
    } else if (event == 0xF2) {
      at += 2;
    } else if (event == 0xF0 || event == 0xF7 || event == 0xFF) {
      if (event == 0xFF) ++at;
      if (!VariableLength(track, at, length) || length > track.length - at) return "a cut event";
      at += length;
    }
    if (at < track.length && !VariableLength(track, at, length)) return "a cut event";
  }
  return nullptr;
}

const char* SongProblem(const FileBytes& bytes) {
  if (Tag(bytes, 0, "RIFF")) return "a RIFF song (save as a standard MIDI file)";
  if (!Tag(bytes, 0, "MThd")) return "not a MIDI song";
  if (!Has(bytes, 8, 6)) return "cut short";
  // The library reads a six-byte header whatever its length says, and the first track after it.
  if (Be32(bytes, 4) != 6) return "an unsupported MIDI header";
  const std::uint32_t type = bytes[8] << 8 | bytes[9];
  if (type > 1) return "an unsupported MIDI file type (save as type 0 or 1)";
  const std::uint32_t tracks = bytes[10] << 8 | bytes[11];
  if (tracks == 0) return "no tracks";
  if (tracks > MAX_TRACKS) return "too many tracks";
  // The player divides by the ticks a beat, and reads SMPTE timing as ticks a beat too.
  const std::uint64_t division = bytes[12] << 8 | bytes[13];
  if (division == 0) return "no ticks a beat";
  std::uint64_t at = 14;
  std::uint64_t song_ticks = 0, longest_delta = 0;
  bool lowest_notes = false, bent_down = false;
  for (std::uint32_t i = 0; i < tracks; ++i) {
    if (!Tag(bytes, at, "MTrk") || !Has(bytes, at + 4, 4)) return "cut short";
    const std::uint64_t length = Be32(bytes, at + 4);
    if (!Has(bytes, at + 8, length)) return "cut short";
    const Track track{bytes.data() + at + 8, length};
    TrackTiming timing;
    if (const char* problem = PlayerProblem(track, timing)) return problem;
    if (const char* problem = PatchScanProblem(track)) return problem;
    if (timing.ticks_to_end > song_ticks) song_ticks = timing.ticks_to_end;
    if (timing.longest_delta > longest_delta) longest_delta = timing.longest_delta;
    lowest_notes = lowest_notes || timing.lowest_notes;
    bent_down = bent_down || timing.bent_down;
    at += 8 + length;
  }
  // The looping player starts the song again within the same call when every track has
  // ended: a song over at its first tick would restart forever.
  if (song_ticks == 0) return "no length (every track ends at its first tick)";
  // The synth bends a note down by lowering it a semitone or two and looks the result up in
  // its frequency table, which starts at note 0.
  if (lowest_notes && bent_down) return "note 0 or 1 bent below the synth's lowest note";
  if (longest_delta > LONGEST_PAUSE_BEATS * division) return "a pause of more than 4096 beats";
  return nullptr;
}
