// Composes the looping level music, level1.mid, as a General MIDI file built with libsmf.
// smf.h includes glib.h inside its extern "C" block, which breaks glib's C++ templates;
// including glib first makes that inner include a no-op.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets.h"

namespace {

constexpr int kPulsesPerQuarter = 192;
constexpr int kStep = kPulsesPerQuarter / 4;  // one sixteenth note
constexpr int kStepsPerBar = 16;
constexpr int kBar = kStep * kStepsPerBar;
constexpr int kSectionBars = 8;
constexpr int kSectionCount = 8;
constexpr int kBarCount = kSectionBars * kSectionCount;
constexpr int kSongEnd = kBar * kBarCount;
// 150 BPM: 64 bars of 4/4 last exactly 102.4 s, so a player hears the loop come round
// less than once a minute.
constexpr int kMicrosPerQuarter = 400000;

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
constexpr int kRide = 51;
constexpr int kTomFill[8] = {50, 50, 48, 48, 47, 45, 43, 41};

// Channel volumes (controller 7) set the mix: the song sits near -23 dBFS RMS in the game,
// leaving the effects room above it (a crash of several rocks over the song's loudest bar
// stays below full scale), and the lead and the sparkle, which share the laser's register,
// sit back so a shot cuts through them.
constexpr int kLeadVolume = 30;
constexpr int kBassVolume = 39;
constexpr int kPadVolume = 26;
constexpr int kArpVolume = 17;
constexpr int kDrumVolume = 37;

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

using Progression = const Chord* const[kSectionBars];

// Every section closes on E major, which pulls into the A minor or D minor that opens the
// next one, and from the last bar back round to the first.
const Progression kVerseChords = {&kAm, &kF, &kC, &kG, &kAm, &kF, &kG, &kE};
const Progression kLiftChords = {&kF, &kG, &kAm, &kAm, &kDm, &kG, &kC, &kE};
const Progression kBreakChords = {&kDm, &kAm, &kF, &kC, &kDm, &kAm, &kF, &kE};

struct Note {
  int step;
  int length;
  int pitch;
};

using BarMelody = std::vector<Note>;

const BarMelody kVerseTune[kSectionBars] = {
    {{0, 2, 69}, {2, 2, 69}, {4, 2, 72}, {6, 4, 76}, {10, 2, 74}, {12, 4, 72}},
    {{0, 3, 77}, {3, 3, 76}, {6, 2, 72}, {8, 6, 69}, {14, 2, 72}},
    {{0, 2, 79}, {2, 2, 76}, {4, 2, 72}, {6, 4, 76}, {10, 2, 79}, {12, 4, 79}},
    {{0, 6, 74}, {6, 2, 71}, {8, 6, 67}},
    {{0, 2, 69}, {2, 2, 69}, {4, 2, 72}, {6, 4, 76}, {10, 2, 79}, {12, 4, 81}},
    {{0, 3, 81}, {3, 3, 79}, {6, 2, 77}, {8, 4, 76}, {12, 4, 72}},
    {{0, 2, 74}, {2, 2, 76}, {4, 2, 79}, {6, 4, 74}, {10, 2, 71}, {12, 4, 74}},
    {{0, 6, 76}, {6, 2, 74}, {8, 4, 71}, {12, 4, 68}},
};

const BarMelody kLiftTune[kSectionBars] = {
    {{0, 6, 81}, {6, 2, 79}, {8, 8, 77}},
    {{0, 6, 79}, {6, 2, 77}, {8, 4, 74}, {12, 4, 79}},
    {{0, 12, 76}, {12, 2, 79}, {14, 2, 81}},
    {{0, 4, 84}, {4, 2, 83}, {6, 2, 81}, {8, 8, 76}},
    {{0, 6, 77}, {6, 2, 81}, {8, 8, 84}},
    {{0, 6, 83}, {6, 2, 81}, {8, 8, 79}},
    {{0, 4, 79}, {4, 4, 76}, {8, 4, 72}, {12, 4, 76}},
    {{0, 8, 80}, {8, 2, 76}, {10, 2, 80}, {12, 4, 83}},
};

// The breakdown's slow song: long chord tones with a passing note between them.
const BarMelody kBreakTune[kSectionBars] = {
    {{0, 6, 77}, {6, 2, 76}, {8, 8, 74}}, {{0, 6, 72}, {6, 2, 71}, {8, 8, 69}},
    {{0, 4, 69}, {4, 4, 72}, {8, 8, 77}}, {{0, 12, 76}, {12, 4, 72}},
    {{0, 6, 74}, {6, 2, 76}, {8, 8, 77}}, {{0, 6, 76}, {6, 2, 74}, {8, 8, 72}},
    {{0, 4, 72}, {4, 4, 69}, {8, 8, 65}}, {{0, 8, 68}, {8, 8, 71}},
};

enum class Section { kVerse, kVerseAgain, kLift, kLiftHarmony, kFinale, kBreak };

// Verse, lift and a harmonised finale; a breakdown; then round again with more in each part,
// a second breakdown and the finale that leads back to the top.
const Section kForm[kSectionCount] = {Section::kVerse, Section::kLift,       Section::kFinale,
                                      Section::kBreak, Section::kVerseAgain, Section::kLiftHarmony,
                                      Section::kBreak, Section::kFinale};

Section section_of(int bar) { return kForm[bar / kSectionBars]; }

bool is_lift(Section s) { return s == Section::kLift || s == Section::kLiftHarmony; }

const Chord& chord_of(int bar) {
  const Section s = section_of(bar);
  const Progression& chords =
      is_lift(s) ? kLiftChords : (s == Section::kBreak ? kBreakChords : kVerseChords);
  return *chords[bar % kSectionBars];
}

const BarMelody& tune_of(int bar) {
  const Section s = section_of(bar);
  if (is_lift(s)) return kLiftTune[bar % kSectionBars];
  if (s == Section::kBreak) return kBreakTune[bar % kSectionBars];
  return kVerseTune[bar % kSectionBars];
}

// A player's small, unrepeatable differences in touch, from a fixed hash so every build
// writes the same song: -spread .. +spread.
int touch(int bar, int step, int part, int spread) {
  uint32_t h = static_cast<uint32_t>(bar * 7919 + step * 104729 + part * 15485863) ^ 0x9E3779B9u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<int>(h % static_cast<uint32_t>(2 * spread + 1)) - spread;
}

// Weight of a sixteenth within the bar: the downbeat leans hardest, then beat three, then
// beats two and four, the off-beat eighths, and the sixteenths between them least.
int metric_weight(int step) {
  if (step == 0) return 8;
  if (step == 8) return 5;
  if (step % 4 == 0) return 2;
  if (step % 2 == 0) return -3;
  return -7;
}

// Four-bar phrases rise to their third bar and fall back, as a phrase is breathed.
int phrase_arc(int bar) {
  static const int kArc[4] = {0, 4, 8, -2};
  return kArc[bar % 4];
}

int clamp_velocity(int v) { return std::clamp(v, 1, 127); }

void add_message(Track& track, int pulse, int order, int status, int data1, int data2) {
  track.push_back(MidiEvent{pulse, order, {status, data1, data2}});
}

// Notes release a little early so repeated pitches re-strike cleanly and nothing rings
// past the loop point; never more than a thirty-second early, or long chords leave a hole
// before the next bar.
void add_note(Track& track, int channel, int pitch, int velocity, int start, int length) {
  const int release = start + length - std::clamp(length / 8, 6, kStep / 2);
  add_message(track, start, 2, 0x90 | channel, pitch, clamp_velocity(velocity));
  add_message(track, release, 1, 0x80 | channel, pitch, 0);
}

void set_up_channel(Track& track, int channel, int program, int volume, int pan, int reverb) {
  if (channel != kDrumChannel) add_message(track, 0, 0, 0xC0 | channel, program, -1);
  add_message(track, 0, 0, 0xB0 | channel, 7, volume);
  add_message(track, 0, 0, 0xB0 | channel, 10, pan);
  add_message(track, 0, 0, 0xB0 | channel, 91, reverb);
}

// The second voice of a harmonised lead: the nearest tone of the bar's chord at least a
// minor third below the tune, so the two voices never rub a second against each other or
// against the pad.
int chord_tone_below(int pitch, const Chord& chord) {
  for (int below = pitch - 3; below > pitch - 12; --below) {
    for (int tone : chord.pad) {
      if ((below - tone) % 12 == 0) return below;
    }
  }
  return pitch - 12;
}

int lead_level(Section s) {
  switch (s) {
    case Section::kVerse:
      return 84;
    case Section::kVerseAgain:
      return 90;
    case Section::kLift:
    case Section::kLiftHarmony:
      return 96;
    case Section::kFinale:
      return 100;
    case Section::kBreak:
      return 74;
  }
  return 90;
}

Track lead_track() {
  Track t;
  set_up_channel(t, kLeadChannel, kSquareLead, kLeadVolume, 64, 40);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const Section section = section_of(bar);
    const bool harmonise = section == Section::kFinale || section == Section::kLiftHarmony;
    for (const Note& n : tune_of(bar)) {
      const int start = bar * kBar + n.step * kStep;
      // Held notes are leant on; the last bar of a phrase tails away towards its end.
      int velocity = lead_level(section) + metric_weight(n.step) + phrase_arc(bar) +
                     (n.length >= 6 ? 4 : 0) + touch(bar, n.step, kLeadChannel, 3);
      if (bar % 4 == 3) velocity -= n.step / 3;
      add_note(t, kLeadChannel, n.pitch, velocity, start, n.length * kStep);
      if (harmonise) {
        add_note(t, kLeadChannel, chord_tone_below(n.pitch, chord_of(bar)), velocity - 26, start,
                 n.length * kStep);
      }
    }
  }
  return t;
}

// Driving eighth-note bass (root, octave jumps and a fifth to push into the next bar); in
// the breakdown it holds half notes under the slow tune.
Track bass_track() {
  static const int kPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  Track t;
  set_up_channel(t, kBassChannel, kSynthBass, kBassVolume, 64, 10);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const int root = chord_of(bar).bass_root;
    const Section section = section_of(bar);
    if (section == Section::kBreak) {
      add_note(t, kBassChannel, root, 96 + touch(bar, 0, kBassChannel, 3), bar * kBar, kBar / 2);
      add_note(t, kBassChannel, root + (bar % 2 == 0 ? 12 : 7), 82 + touch(bar, 8, kBassChannel, 3),
               bar * kBar + kBar / 2, kBar / 2);
      continue;
    }
    const int lift = section == Section::kVerse ? -6 : (section == Section::kFinale ? 4 : 0);
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int step = eighth * 2;
      const int velocity = 88 + lift + metric_weight(step) + (kPattern[eighth] != 0 ? 5 : 0) +
                           touch(bar, step, kBassChannel, 3);
      add_note(t, kBassChannel, root + kPattern[eighth], velocity, bar * kBar + step * kStep,
               2 * kStep);
    }
  }
  return t;
}

// Whole-bar chords that swell through each section and open up in the breakdown.
Track pad_track() {
  Track t;
  set_up_channel(t, kPadChannel, kHaloPad, kPadVolume, 44, 70);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const int swell = (bar % kSectionBars) * 2 + (section_of(bar) == Section::kBreak ? 14 : 0);
    for (int pitch : chord_of(bar).pad) {
      add_note(t, kPadChannel, pitch, 62 + swell + touch(bar, pitch, kPadChannel, 2), bar * kBar,
               kBar);
    }
  }
  return t;
}

// Sixteenth-note chord sparkle that joins from the lift onwards to build energy; each bar
// climbs to its third beat and falls back.
Track arpeggio_track() {
  static const int kOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  Track t;
  set_up_channel(t, kArpChannel, kCrystal, kArpVolume, 88, 60);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const Section section = section_of(bar);
    if (section == Section::kVerse) continue;
    const int level = section == Section::kBreak ? 46 : (section == Section::kVerseAgain ? 50 : 56);
    for (int step = 0; step < kStepsPerBar; ++step) {
      const int contour = 8 - std::abs(step - 8);
      const int velocity =
          level + contour + (step % 4 == 0 ? 10 : 0) + touch(bar, step, kArpChannel, 4);
      add_note(t, kArpChannel, chord_of(bar).sparkle[kOrder[step % 8]], velocity,
               bar * kBar + step * kStep, kStep);
    }
  }
  return t;
}

// Off-beat sixteenths on the kit sit a little late, which gives the groove its lilt.
constexpr int kLilt = 4;

// The player applies a channel's volume after the notes that fall at the same moment, and a
// struck drum keeps the volume it started with: on the loop's first beat, where the player has
// just reset every channel to full volume, the kit would blare 9 dB over the song. That beat
// waits one pulse (2 ms), by which time the kit's own volume holds.
constexpr int kFirstPulseForDrums = 1;

void add_hit(Track& t, int drum, int velocity, int bar, int step) {
  const int late = step % 2 == 1 ? kLilt : 0;
  const int start = std::max(bar * kBar + step * kStep + late, kFirstPulseForDrums);
  add_note(t, kDrumChannel, drum, velocity + touch(bar, step, drum, 4), start,
           (bar * kBar + (step + 1) * kStep) - start);
}

void add_hats(Track& t, int bar, bool busy) {
  for (int step = 0; step < kStepsPerBar; ++step) {
    const bool open_hat = step == 14 && bar % 2 == 1;
    if (open_hat) {
      add_hit(t, kOpenHat, 80, bar, step);
    } else if (step % 4 == 2) {
      add_hit(t, kClosedHat, 84, bar, step);
    } else if (step % 4 == 0) {
      add_hit(t, kClosedHat, step == 0 ? 72 : 64, bar, step);
    } else if (busy) {
      add_hit(t, kClosedHat, step == 15 ? 50 : 40, bar, step);
    }
  }
}

void add_backbeat(Track& t, int bar, Section section) {
  add_hit(t, kKick, 114, bar, 0);
  add_hit(t, kKick, 100, bar, 8);
  if (bar % 2 == 1) add_hit(t, kKick, 86, bar, 10);
  if (section != Section::kVerse) add_hit(t, kKick, 80, bar, 6);
  add_hit(t, kSnare, 102, bar, 4);
  add_hit(t, kSnare, 110, bar, 12);
  // Ghost notes: the snare brushed between the beats.
  if (section != Section::kVerse) {
    add_hit(t, kSnare, 36, bar, 7);
    if (bar % 2 == 0) add_hit(t, kSnare, 32, bar, 14);
  }
  if (section == Section::kFinale) {
    add_hit(t, kClap, 84, bar, 4);
    add_hit(t, kClap, 92, bar, 12);
  }
}

// Half time under the breakdown: kick on one, snare on three, the ride counting quarters.
void add_half_time(Track& t, int bar, bool snare) {
  add_hit(t, kKick, 100, bar, 0);
  if (bar % 2 == 1) add_hit(t, kKick, 74, bar, 14);
  if (snare) add_hit(t, kSnare, 88, bar, 8);
  for (int step = 0; step < kStepsPerBar; step += 4) {
    add_hit(t, kRide, step == 0 ? 76 : 60, bar, step);
  }
}

// Snare run into the next section, growing louder to its last stroke.
void add_snare_fill(Track& t, int bar) {
  if (section_of(bar) == Section::kBreak) {
    add_half_time(t, bar, false);
    for (int step = 8; step < kStepsPerBar; ++step)
      add_hit(t, kSnare, 50 + (step - 8) * 8, bar, step);
    return;
  }
  add_backbeat(t, bar, section_of(bar));
  add_hats(t, bar, false);
  for (int step = 13; step < kStepsPerBar; ++step)
    add_hit(t, kSnare, 84 + (step - 13) * 10, bar, step);
}

// Descending toms across the last two beats lead the loop back to its first bar.
void add_turnaround_fill(Track& t, int bar) {
  add_hit(t, kKick, 114, bar, 0);
  add_hit(t, kSnare, 104, bar, 4);
  add_hit(t, kKick, 92, bar, 6);
  for (int step = 0; step < 8; step += 2)
    add_hit(t, kClosedHat, step % 4 == 2 ? 80 : 66, bar, step);
  for (int i = 0; i < 8; ++i) add_hit(t, kTomFill[i], 86 + i * 4, bar, 8 + i);
  add_hit(t, kKick, 100, bar, 8);
  add_hit(t, kKick, 104, bar, 12);
}

Track drum_track() {
  Track t;
  set_up_channel(t, kDrumChannel, 0, kDrumVolume, 64, 30);
  for (int bar = 0; bar < kBarCount; ++bar) {
    const Section section = section_of(bar);
    // The crash patch rings far louder than the rest of the kit: touched lightly, it marks
    // the section without towering over the mix.
    if (bar % kSectionBars == 0) add_hit(t, kCrash, section == Section::kBreak ? 48 : 64, bar, 0);
    if (bar == kBarCount - 1) {
      add_turnaround_fill(t, bar);
    } else if (bar % kSectionBars == kSectionBars - 1) {
      add_snare_fill(t, bar);
    } else if (section == Section::kBreak) {
      add_half_time(t, bar, true);
    } else {
      add_backbeat(t, bar, section);
      add_hats(t, bar,
               section == Section::kFinale || section == Section::kVerseAgain ||
                   section == Section::kLiftHarmony);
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
