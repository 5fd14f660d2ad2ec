// sound: installing the drivers quietly, the game's own instruments first.
#include "platform/sound.h"

#include <allegro.h>
#include <alsa/asoundlib.h>

#include <cstdio>
#include <string>

#include "game/assets.h"
#include "game/effects.h"

constexpr const char* OWN_PATCH_INDEX = "default.cfg";

// Probing for drivers, ALSA reports every device it cannot open, a screenful on a machine
// without a sound card; the game sums that up in one line of its own instead.
static void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The instrument index the build puts beside the executable, or "" when it is not there.
static std::string OwnPatchIndex() {
  char path[1024];
  get_executable_name(path, sizeof(path));
  replace_filename(path, path, OWN_PATCH_INDEX, sizeof(path));
  return exists(path) ? std::string(path) : std::string();
}

// The song is written for the game's own instruments, so they win over a patch set that a
// configuration file left by some other program names. Overriding, unlike setting, leaves
// that file as it was: the library writes changed settings back at exit.
static void UseOwnPatches(const std::string& index) {
  const std::string settings = "[sound]\npatches = " + index + "\n";
  override_config_data(settings.c_str(), static_cast<int>(settings.size()));
}

// The library's own reason for its last failure, or a plain one when it left none.
static std::string LibraryReason() {
  if (allegro_error[0] != '\0') return allegro_error;
  return "the library gave no reason";
}

bool InstallSound() {
  snd_lib_error_set_handler(IgnoreAlsaError);
  // With its own instruments the game plays the song on the software synth. Left to its
  // detection, the library prefers a raw MIDI port on card 0 (a USB MIDI interface, say),
  // whose driver gives up after the first few bytes: the music would be lost without a word.
  bool installed = false;
  const std::string patches = OwnPatchIndex();
  if (!patches.empty()) {
    UseOwnPatches(patches);
    installed = install_sound(DIGI_AUTODETECT, MIDI_DIGMID, "") == 0;
  }
  if (!installed) installed = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "") == 0;
  // The music cannot start: the effects may still play. Without a card this also gets the
  // library to say why there is no digital sound, instead of why the synth found no voices.
  std::string music_reason;
  if (!installed) {
    music_reason = LibraryReason();
    installed = install_sound(DIGI_AUTODETECT, MIDI_NONE, "") == 0;
  }
  snd_lib_error_set_handler(nullptr);

  if (!installed) {
    std::fprintf(stderr, "starshoal: sound cannot start: %s; playing silent\n",
                 LibraryReason().c_str());
    return false;
  }
  // With no card the library settles on its silent driver; nothing would be heard.
  if (digi_driver == nullptr || digi_driver->id == DIGI_NONE) {
    std::fprintf(stderr, "starshoal: no sound card found (%s); playing silent\n",
                 LibraryReason().c_str());
    return false;
  }
  if (midi_driver == nullptr || midi_driver->id == MIDI_NONE) {
    std::fprintf(stderr, "starshoal: no music: %s\n",
                 (music_reason.empty() ? LibraryReason() : music_reason).c_str());
  }
  return true;
}

bool sound_held = false;

void HoldSound(bool held) {
  if (held == sound_held) return;
  sound_held = held;
  if (!sound_ready) return;
  if (held) {
    // The library keeps the song's place and lets its notes go.
    midi_pause();
    for (SAMPLE* sample : {laserbeep, hitpow, explode}) {
      if (sample != nullptr) stop_sample(sample);
    }
  } else {
    midi_resume();
  }
}
