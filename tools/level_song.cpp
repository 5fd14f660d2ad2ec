// Composes the looping level music, level1.mid, as a General MIDI file built with libsmf.
// smf.h includes glib.h inside its extern "C" block, which breaks glib's C++ templates;
// including glib first makes that inner include a no-op.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets.h"

namespace {

constexpr int kPulsesPerQuarter = 192;
constexpr int kStep = kPulsesPerQuarter / 4;  // one sixteenth note
constexpr int kStepsPerBar = 16;
constexpr int kBar = kStep * kStepsPerBar;
constexpr int kBarCount = 24;
constexpr int kSongEnd = kBar * kBarCount;
constexpr int kMicrosPerQuarter = 400000;  // 150 BPM: 24 bars of 4/4 last exactly 38.4 s

// Channels and the freepats programs that back them (programs counted from 0).
constexpr int kLeadChannel = 0;
constexpr int kBassChannel = 1;
constexpr int kPadChannel = 2;
constexpr int kArpChannel = 3;
constexpr int kDrumChannel = 9;
constexpr int kSquareLead = 80;
constexpr int kSynthBass = 38;
constexpr int kHaloPad = 94;
constexpr int kCrystal = 98;

// General MIDI percussion keys that the freepats drum set provides.
constexpr int kKick = 36;
constexpr int kSnare = 38;
constexpr int kClap = 39;
constexpr int kClosedHat = 42;
constexpr int kOpenHat = 46;
constexpr int kCrash = 49;
constexpr int kTomFill[8] = {50, 50, 48, 48, 47, 45, 43, 41};

struct MidiEvent {
  int pulse;
  int order;  // Settings first, then note-offs, then note-ons at the same instant.
  int bytes[3];
};

using Track = std::vector<MidiEvent>;

struct Chord {
  int bass_root;
  int pad[3];
  int sparkle[4];
};

const Chord kAm{45, {57, 60, 64}, {69, 72, 76, 81}};
const Chord kF{41, {57, 60, 65}, {65, 69, 72, 77}};
const Chord kC{48, {55, 60, 64}, {67, 72, 76, 79}};
const Chord kG{43, {55, 59, 62}, {67, 71, 74, 79}};
const Chord kE{40, {56, 59, 64}, {68, 71, 76, 80}};
const Chord kDm{38, {57, 62, 65}, {69, 74, 77, 81}};

// Verse, lift, verse again; the closing E major pulls straight back into the opening A minor.
const Chord* const kProgression[kBarCount] = {&kAm, &kF, &kC,  &kG,  &kAm, &kF, &kG, &kE,
                                              &kF,  &kG, &kAm, &kAm, &kDm, &kG, &kC, &kE,
                                              &kAm, &kF, &kC,  &kG,  &kAm, &kF, &kG, &kE};

struct Note {
  int step;
  int length;
  int pitch;
};

using BarMelody = std::vector<Note>;

const BarMelody kVerseTune[8] = {
    {{0, 2, 69}, {2, 2, 69}, {4, 2, 72}, {6, 4, 76}, {10, 2, 74}, {12, 4, 72}},
    {{0, 3, 77}, {3, 3, 76}, {6, 2, 72}, {8, 6, 69}, {14, 2, 72}},
    {{0, 2, 79}, {2, 2, 76}, {4, 2, 72}, {6, 4, 76}, {10, 2, 79}, {12, 4, 79}},
    {{0, 6, 74}, {6, 2, 71}, {8, 6, 67}},
    {{0, 2, 69}, {2, 2, 69}, {4, 2, 72}, {6, 4, 76}, {10, 2, 79}, {12, 4, 81}},
    {{0, 3, 81}, {3, 3, 79}, {6, 2, 77}, {8, 4, 76}, {12, 4, 72}},
    {{0, 2, 74}, {2, 2, 76}, {4, 2, 79}, {6, 4, 74}, {10, 2, 71}, {12, 4, 74}},
    {{0, 6, 76}, {6, 2, 74}, {8, 4, 71}, {12, 4, 68}},
};

const BarMelody kLiftTune[8] = {
    {{0, 6, 81}, {6, 2, 79}, {8, 8, 77}},
    {{0, 6, 79}, {6, 2, 77}, {8, 4, 74}, {12, 4, 79}},
    {{0, 12, 76}, {12, 2, 79}, {14, 2, 81}},
    {{0, 4, 84}, {4, 2, 83}, {6, 2, 81}, {8, 8, 76}},
    {{0, 6, 77}, {6, 2, 81}, {8, 8, 84}},
    {{0, 6, 83}, {6, 2, 81}, {8, 8, 79}},
    {{0, 4, 79}, {4, 4, 76}, {8, 4, 72}, {12, 4, 76}},
    {{0, 8, 80}, {8, 2, 76}, {10, 2, 80}, {12, 4, 83}},
};

enum class Section { kVerse, kLift, kFinale };

Section section_of(int bar) {
  if (bar < 8) return Section::kVerse;
  if (bar < 16) return Section::kLift;
  return Section::kFinale;
}

void add_message(Track& track, int pulse, int order, int status, int data1, int data2) {
  track.push_back(MidiEvent{pulse, order, {status, data1, data2}});
}

// Notes release a little early so repeated pitches re-strike cleanly and nothing rings
// past the loop point.
void add_note(Track& track, int channel, int pitch, int velocity, int start, int length) {
  const int release = start + length - std::max(6, length / 8);
  add_message(track, start, 2, 0x90 | channel, pitch, velocity);
  add_message(track, release, 1, 0x80 | channel, pitch, 0);
}

void set_up_channel(Track& track, int channel, int program, int volume, int pan, int reverb) {
  if (channel != kDrumChannel) add_message(track, 0, 0, 0xC0 | channel, program, -1);
  add_message(track, 0, 0, 0xB0 | channel, 7, volume);
  add_message(track, 0, 0, 0xB0 | channel, 10, pan);
  add_message(track, 0, 0, 0xB0 | channel, 91, reverb);
}

// A natural-minor third below, for the doubled lead in the finale.
int third_below(int pitch) {
  static const int kScale[] = {0, 2, 3, 5, 7, 8, 10};  // A minor, from A
  const int relative = pitch - 57;
  const int octave = relative / 12;
  const int degree = static_cast<int>(std::find(kScale, kScale + 7, relative % 12) - kScale);
  if (degree == 7) return pitch - 4;
  const int lower = degree - 2;
  return 57 + octave * 12 + (lower < 0 ? kScale[lower + 7] - 12 : kScale[lower]);
}

Track lead_track() {
  Track t;
  set_up_channel(t, kLeadChannel, kSquareLead, 108, 64, 40);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const Section section = section_of(bar);
    const BarMelody& tune = section == Section::kLift ? kLiftTune[bar % 8] : kVerseTune[bar % 8];
    const bool harmonise = section == Section::kFinale && kProgression[bar] != &kE;
    for (const Note& n : tune) {
      const int start = bar * kBar + n.step * kStep;
      add_note(t, kLeadChannel, n.pitch, 104, start, n.length * kStep);
      if (harmonise) add_note(t, kLeadChannel, third_below(n.pitch), 70, start, n.length * kStep);
    }
  }
  return t;
}

// Driving eighth-note bass: root, octave jumps and a fifth to push into the next bar.
Track bass_track() {
  static const int kPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  Track t;
  set_up_channel(t, kBassChannel, kSynthBass, 112, 64, 10);
  for (int bar = 0; bar < kBarCount; ++bar) {
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int velocity = eighth % 2 == 0 ? 108 : 88;
      add_note(t, kBassChannel, kProgression[bar]->bass_root + kPattern[eighth], velocity,
               bar * kBar + eighth * 2 * kStep, 2 * kStep);
    }
  }
  return t;
}

Track pad_track() {
  Track t;
  set_up_channel(t, kPadChannel, kHaloPad, 78, 44, 70);
  for (int bar = 0; bar < kBarCount; ++bar) {
    for (int pitch : kProgression[bar]->pad) add_note(t, kPadChannel, pitch, 76, bar * kBar, kBar);
  }
  return t;
}

// Sixteenth-note chord sparkle that joins from the lift onwards to build energy.
Track arpeggio_track() {
  static const int kOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  Track t;
  set_up_channel(t, kArpChannel, kCrystal, 70, 88, 60);
  for (int bar = 8; bar < kBarCount; ++bar) {
    for (int step = 0; step < kStepsPerBar; ++step) {
      const int velocity = step % 4 == 0 ? 72 : 54;
      add_note(t, kArpChannel, kProgression[bar]->sparkle[kOrder[step % 8]], velocity,
               bar * kBar + step * kStep, kStep);
    }
  }
  return t;
}

void add_hit(Track& t, int drum, int velocity, int bar, int step) {
  add_note(t, kDrumChannel, drum, velocity, bar * kBar + step * kStep, kStep);
}

void add_hats(Track& t, int bar, bool busy) {
  for (int step = 0; step < kStepsPerBar; ++step) {
    const bool open_hat = step == 14 && bar % 2 == 1;
    if (open_hat) {
      add_hit(t, kOpenHat, 86, bar, step);
    } else if (step % 2 == 0) {
      add_hit(t, kClosedHat, step % 4 == 2 ? 92 : 72, bar, step);
    } else if (busy) {
      add_hit(t, kClosedHat, 48, bar, step);
    }
  }
}

void add_backbeat(Track& t, int bar, Section section) {
  add_hit(t, kKick, 118, bar, 0);
  add_hit(t, kKick, 108, bar, 8);
  if (bar % 2 == 1) add_hit(t, kKick, 96, bar, 10);
  if (section != Section::kVerse) add_hit(t, kKick, 92, bar, 6);
  add_hit(t, kSnare, 110, bar, 4);
  add_hit(t, kSnare, 112, bar, 12);
  if (section == Section::kFinale) {
    add_hit(t, kClap, 90, bar, 4);
    add_hit(t, kClap, 90, bar, 12);
  }
}

// Snare run into the next section.
void add_snare_fill(Track& t, int bar) {
  add_backbeat(t, bar, section_of(bar));
  add_hats(t, bar, false);
  for (int step = 13; step < kStepsPerBar; ++step) add_hit(t, kSnare, 80 + step * 2, bar, step);
}

// Descending toms across the last two beats lead the loop back to its first bar.
void add_turnaround_fill(Track& t, int bar) {
  add_hit(t, kKick, 118, bar, 0);
  add_hit(t, kSnare, 110, bar, 4);
  add_hit(t, kKick, 100, bar, 6);
  for (int step = 0; step < 8; step += 2) add_hit(t, kClosedHat, 80, bar, step);
  for (int i = 0; i < 8; ++i) add_hit(t, kTomFill[i], 96 + i * 3, bar, 8 + i);
  add_hit(t, kKick, 104, bar, 8);
  add_hit(t, kKick, 104, bar, 12);
}

Track drum_track() {
  Track t;
  set_up_channel(t, kDrumChannel, 0, 104, 64, 30);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const Section section = section_of(bar);
    if (bar % 8 == 0) add_hit(t, kCrash, 100, bar, 0);
    if (bar == kBarCount - 1) {
      add_turnaround_fill(t, bar);
    } else if (bar % 8 == 7) {
      add_snare_fill(t, bar);
    } else {
      add_backbeat(t, bar, section);
      add_hats(t, bar, section == Section::kFinale);
    }
  }
  return t;
}

bool add_conductor_track(smf_t* song) {
  smf_track_t* track = smf_track_new();
  if (!track) return false;
  smf_add_track(song, track);
  unsigned char tempo[] = {0xFF,
                           0x51,
                           0x03,
                           (kMicrosPerQuarter >> 16) & 0xFF,
                           (kMicrosPerQuarter >> 8) & 0xFF,
                           kMicrosPerQuarter & 0xFF};
  unsigned char metre[] = {0xFF, 0x58, 0x04, 4, 2, 24, 8};
  smf_event_t* tempo_event = smf_event_new_from_pointer(tempo, sizeof tempo);
  smf_event_t* metre_event = smf_event_new_from_pointer(metre, sizeof metre);
  if (!tempo_event || !metre_event) return false;
  smf_track_add_event_pulses(track, tempo_event, 0);
  smf_track_add_event_pulses(track, metre_event, 0);
  return smf_track_add_eot_pulses(track, kSongEnd) == 0;
}

// Every track ends exactly on the final bar line so the player wraps without a gap.
bool add_music_track(smf_t* song, Track events) {
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    return a.pulse != b.pulse ? a.pulse < b.pulse : a.order < b.order;
  });
  smf_track_t* track = smf_track_new();
  if (!track) return false;
  smf_add_track(song, track);
  for (const MidiEvent& e : events) {
    smf_event_t* event = smf_event_new_from_bytes(e.bytes[0], e.bytes[1], e.bytes[2]);
    if (!event) return false;
    smf_track_add_event_pulses(track, event, e.pulse);
  }
  return smf_track_add_eot_pulses(track, kSongEnd) == 0;
}

bool build_song(smf_t* song) {
  if (smf_set_ppqn(song, kPulsesPerQuarter) != 0 || !add_conductor_track(song)) return false;
  const Track parts[] = {lead_track(), bass_track(), pad_track(), arpeggio_track(), drum_track()};
  for (const Track& part : parts) {
    if (!add_music_track(song, part)) return false;
  }
  return smf_set_format(song, 1) == 0;
}

// libsmf reports why a save failed only through glib's log, so the file is tried first to
// give a one-line reason of our own.
bool can_create(const std::string& path) {
  std::FILE* probe = std::fopen(path.c_str(), "wb");
  if (!probe) {
    std::fprintf(stderr, "make_assets: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::fclose(probe);
  return true;
}

}  // namespace

bool write_level_song(const std::string& path) {
  if (!can_create(path)) return false;
  smf_t* song = smf_new();
  const bool saved = song && build_song(song) && smf_save(song, path.c_str()) == 0;
  if (song) smf_delete(song);
  if (!saved) std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
  return saved;
}
