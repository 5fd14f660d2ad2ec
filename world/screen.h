// screen: the size of the screen the game is played on, and the edges the rules take from it.
#pragma once

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// Records whose top edge passes this row have left the screen.
constexpr int SCREEN_BOTTOM = SCREEN_HEIGHT;
