// sound: effects that are skipped, not crashed on, when the game runs silent.
#pragma once

#include <allegro.h>

// False until start-up has installed a sound driver; the game then plays nothing.
extern bool sound_ready;

// Installs the detected digital driver and, when the game's own instrument patches lie beside
// the executable, the software synth playing them; otherwise (or if that fails) the MIDI
// driver the library detects. Returns false when there is no sound card to play on or no
// driver starts; the game then plays silent after one line on stderr giving the library's
// reason. Music that cannot start gets one such line too, and the effects still play.
bool InstallSound();

// Plays the sample once at the given volume (0-255), pan (0 left - 255 right) and frequency
// (1000 = as recorded), unless sound is off or the sample never loaded.
void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency);
