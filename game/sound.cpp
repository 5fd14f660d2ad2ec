// sound: installing the drivers quietly, and the one gate every effect passes through.
#include "game/sound.h"

#include <alsa/asoundlib.h>

#include <cstdio>

bool sound_ready = false;

// Probing for drivers, ALSA reports every device it cannot open, a screenful on a machine
// without a sound card; the game sums that up in one line of its own instead.
static void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool InstallSound() {
  snd_lib_error_set_handler(IgnoreAlsaError);
  const bool installed = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "") == 0;
  snd_lib_error_set_handler(nullptr);
  // With no card the library either fails (the software synth finds no voices) or settles
  // on its silent driver; either way nothing would be heard.
  if (!installed || digi_driver == nullptr || digi_driver->id == DIGI_NONE) {
    std::fprintf(stderr, "starshoal: no sound card found; playing silent\n");
    return false;
  }
  if (midi_driver == nullptr || midi_driver->id == MIDI_NONE) {
    std::fprintf(stderr, "starshoal: no music: default.cfg is missing beside the game\n");
  }
  return true;
}

void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency) {
  // The library dereferences the sample unconditionally.
  if (!sound_ready || sample == nullptr) return;
  play_sample(sample, volume, pan, frequency, 0);
}
