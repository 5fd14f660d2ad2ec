// song_fuzz: any bytes through the game's song check, and what it accepts through the
// library's loader and then its player, looping the song as the game does, for a few
// thousand calls of the player's timer callback, made here by hand. The song plays once on
// a synth that allocates voices as the game's software synth does and once on a raw MIDI
// port; both check every value the real drivers index a table with.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "assets/asset_checks.h"
#include "assets/asset_reading.h"
#include "tests/fuzz/library_support.h"

namespace {

constexpr int CALLS = 2000;
constexpr int VOICES = 32;
// The software synth's instruments (128 programs and 128 drums) and frequency table.
constexpr int INSTRUMENTS = 256;
constexpr int FREQUENCIES = 130;

void Require(bool holds, const char* what) {
  if (!holds) FuzzFault(what);
}

int Detect(int) { return TRUE; }
int Init(int, int) { return 0; }
void Exit(int) {}
int LoadPatches(const char*, const char*) { return 0; }

void KeyOn(int inst, int note, int, int volume, int pan) {
  Require(inst >= 0 && inst < INSTRUMENTS, "an instrument outside the synth's table");
  Require(note >= 0 && note < FREQUENCIES, "a note outside the synth's frequency table");
  Require(volume >= 0 && volume < 128 && pan >= 0 && pan < 128, "a volume or pan of 128 or more");
  _midi_allocate_voice(-1, -1);
}

void Voice(int voice) { Require(voice >= 0 && voice < VOICES, "a voice the synth does not have"); }
void KeyOff(int voice) { Voice(voice); }
void SetVolume(int voice, int volume) {
  Voice(voice);
  Require(volume >= 0 && volume < 256, "a voice volume beyond a byte");
}
void SetPitch(int voice, int note, int) {
  Voice(voice);
  Require(note >= 0 && note < FREQUENCIES, "a bent note outside the synth's frequency table");
}
void SetPan(int voice, int) { Voice(voice); }
void SetVibrato(int voice, int) { Voice(voice); }

void RawByte(int data) { Require(data >= 0 && data < 256, "a raw MIDI byte beyond a byte"); }

MIDI_DRIVER synth = {0,      "",      "",        "fuzz synth", VOICES,      0,
                     VOICES, VOICES,  -1,        -1,           Detect,      Init,
                     Exit,   nullptr, nullptr,   nullptr,      LoadPatches, nullptr,
                     KeyOn,  KeyOff,  SetVolume, SetPitch,     SetPan,      SetVibrato};
MIDI_DRIVER port = {0,           "",      "",      "fuzz port", 0,       0,       0,       0,
                    -1,          -1,      Detect,  Init,        Exit,    nullptr, nullptr, RawByte,
                    LoadPatches, nullptr, nullptr, nullptr,     nullptr, nullptr, nullptr, nullptr};

void Play(const FileBytes& bytes, MIDI_DRIVER* driver) {
  midi_driver = driver;
  // The library's own start for its player: every channel and voice idle.
  Require(_al_linker_midi->init() == 0, "the player did not start");
  MIDI* song = ReadSong(bytes);
  Require(song != nullptr, "the loader refused a song the check accepted");
  Require(play_looped_midi(song, 0, -1) == 0, "the song did not start");
  for (int call = 0; call < CALLS; ++call) {
    Require(fuzz_timer_proc != nullptr, "the looping song stopped");
    fuzz_timer_proc();
  }
  destroy_midi(song);
  _al_linker_midi->exit();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _midi_constructor();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const FileBytes bytes(data, data + size);
  if (SongProblem(bytes) != nullptr) return 0;
  fuzz_largest_allocation = 0;
  Play(bytes, &synth);
  Require(fuzz_largest_allocation <= size + FUZZ_FIXED_BLOCKS,
          "an allocation larger than the file");
  Play(bytes, &port);
  return 0;
}
