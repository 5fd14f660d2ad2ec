// effects: the one gate every sound effect passes, skipped rather than crashed on when silent.
#pragma once

#include <allegro.h>

// False until start-up has installed a sound driver; the game then plays nothing.
extern bool sound_ready;

// Plays the sample once at the given volume (0-255), pan (0 left - 255 right) and frequency
// (1000 = as recorded), unless sound is off, the sample never loaded or the game is paused.
void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency);
