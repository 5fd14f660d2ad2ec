// song_instruments: lists the General MIDI programs and drum keys a song plays, so that
// only their instrument patches ship beside the game.
// Usage: song_instruments SONG.mid   prints "program N" (0-based) and "drum K" lines.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kDrumChannel = 9;

struct Reader {
  const std::vector<unsigned char>& bytes;
  size_t at;
  size_t end;
  bool ok = true;

  int Byte() {
    if (at >= end) {
      ok = false;
      return 0;
    }
    return bytes[at++];
  }
  unsigned long Number(int width) {
    unsigned long value = 0;
    for (int i = 0; i < width; i++) value = value << 8 | Byte();
    return value;
  }
  unsigned long VariableLength() {
    unsigned long value = 0;
    for (int i = 0; i < 4; i++) {
      int b = Byte();
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) break;
    }
    return value;
  }
  void Skip(unsigned long count) {
    if (count > end - at) ok = false;
    at = count > end - at ? end : at + count;
  }
};

// Notes every program and drum key struck in one track. Program changes carry across
// tracks by channel, as a player applies them in time order; a song that sets each
// channel's program once at its start, as ours does, is read exactly.
bool ScanTrack(Reader track, int (&program)[16], std::set<int>& programs, std::set<int>& drums) {
  int status = 0;
  while (track.ok && track.at < track.end) {
    track.VariableLength();
    int first = track.Byte();
    if (first == 0xFF) {
      track.Byte();
      track.Skip(track.VariableLength());
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      track.Skip(track.VariableLength());
      continue;
    }
    int data1;
    if (first & 0x80) {
      status = first;
      data1 = track.Byte();
    } else {
      data1 = first;  // running status
    }
    int kind = status & 0xF0, channel = status & 0x0F;
    if (kind == 0xC0 || kind == 0xD0) {
      if (kind == 0xC0) program[channel] = data1;
      continue;
    }
    int data2 = track.Byte();
    if (kind == 0x90 && data2 > 0) {
      if (channel == kDrumChannel) {
        drums.insert(data1);
      } else {
        programs.insert(program[channel]);
      }
    }
  }
  return track.ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: song_instruments SONG.mid\n");
    return 1;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
  Reader song{bytes, 0, bytes.size()};
  if (song.Number(4) != 0x4D546864 || song.Number(4) != 6) {
    std::fprintf(stderr, "song_instruments: %s is not a MIDI file\n", argv[1]);
    return 1;
  }
  song.Number(2);
  unsigned long tracks = song.Number(2);
  song.Number(2);
  int program[16] = {};
  std::set<int> programs, drums;
  for (unsigned long t = 0; t < tracks && song.ok; t++) {
    unsigned long tag = song.Number(4), length = song.Number(4);
    if (!song.ok || length > song.end - song.at) break;
    if (tag == 0x4D54726B &&
        !ScanTrack(Reader{bytes, song.at, song.at + length}, program, programs, drums)) {
      song.ok = false;
    }
    song.Skip(length);
  }
  if (!song.ok) {
    std::fprintf(stderr, "song_instruments: %s is cut short or malformed\n", argv[1]);
    return 1;
  }
  for (int p : programs) std::printf("program %d\n", p);
  for (int d : drums) std::printf("drum %d\n", d);
  return 0;
}
