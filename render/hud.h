// hud: the status lines, the shield bar and "Game Over", drawn over every frame.
#pragma once

#include <allegro.h>

// Red "Game Over" in the middle of the frame; drawn in place of the lasers once DEAD.
void DrawGameOver(BITMAP* target);

// Distance and score, frame rate, the ship's velocity, laser and star counts, and the
// shield bar: blue above 5 shields, green above 2, red below. Once the ship is gone it shows
// the ship's last velocity and no bar, whatever record has moved into the ship's slot. While
// the game is paused (game/pause.h), "Paused" in the middle, under "Game Over"; paused by the
// player, under it how to play on and how to quit, from the keyboard and, with a pad
// connected, from the pad.
void DrawStatus(BITMAP* target);
