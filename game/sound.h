// sound: effects that are skipped, not crashed on, when the game runs silent.
#pragma once

#include <allegro.h>

// False until start-up has installed a sound driver; the game then plays nothing.
extern bool sound_ready;

// Installs the library's detected digital and MIDI drivers. Returns false when there is no
// sound card to play on; the game then plays silent after one line on stderr saying so.
bool InstallSound();

// Plays the sample once at the given volume (0-255), pan (0 left - 255 right) and frequency
// (1000 = as recorded), unless sound is off or the sample never loaded.
void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency);
