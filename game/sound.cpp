// sound: the one gate every effect passes through.
#include "game/sound.h"

bool sound_ready = false;

void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency) {
  // The library dereferences the sample unconditionally.
  if (!sound_ready || sample == nullptr) return;
  play_sample(sample, volume, pan, frequency, 0);
}
