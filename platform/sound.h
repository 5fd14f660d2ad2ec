// sound: starting the sound drivers quietly, or saying in one line why the game plays silent.
#pragma once

// Installs the detected digital driver and, when the game's own instrument patches lie beside
// the executable, the software synth playing them; otherwise (or if that fails) the MIDI
// driver the library detects. Returns false when there is no sound card to play on or no
// driver starts; the game then plays silent after one line on stderr giving the library's
// reason. Music that cannot start gets one such line too, and the effects still play.
bool InstallSound();

// Held, the song stops where it stands and every effect playing stops; let go, the song goes
// on from there (effects were short, and are not resumed). Calls that change nothing do
// nothing, so the loop may say what it wants at every pass.
void HoldSound(bool held);

// Whether HoldSound last held the sound.
extern bool sound_held;
