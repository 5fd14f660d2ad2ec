// tick: one step of the simulation, the unit every rule's speed and countdown is counted in.
#pragma once

// One simulation step, in the fixed order of the game's rules: the player's input (one sample
// of keyboard and pads) and ship control while the ship lives, lasers, objects, stars,
// countdowns, distance.
void SimulateTick();
