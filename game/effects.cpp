// effects: the gate between the rules and the library's sample player.
#include "game/effects.h"

#include "game/pause.h"

bool sound_ready = false;

void PlayEffect(SAMPLE* sample, int volume, int pan, int frequency) {
  // The library dereferences the sample unconditionally.
  if (!sound_ready || sample == nullptr || GamePaused()) return;
  play_sample(sample, volume, pan, frequency, 0);
}
