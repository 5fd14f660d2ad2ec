// hud: the text readouts and the shield bar.
#include "render/hud.h"

#include "game/input.h"
#include "game/lasers.h"
#include "game/pause.h"
#include "game/ship.h"
#include "game/timing.h"
#include "world/screen.h"
#include "world/tables.h"

constexpr int SHIELD_BAR_X = 580;
constexpr int SHIELD_BAR_Y = 30;
constexpr int SHIELD_BAR_BOTTOM = 38;
constexpr int SHIELD_BAR_STEP = 5;  // pixels per shield
constexpr int PAUSED_X = 296;       // "Paused" centred on the frame, under "Game Over"
constexpr int PAUSED_Y = 236;
constexpr int HELP_Y = 252;  // how to go on, under "Paused", a line a way to play
constexpr int HELP_LINE = 12;

// Text cells are opaque with colour 0 behind the glyphs, so readouts stay legible over
// stars and the background.
constexpr int TEXT_BACKGROUND = 0;

void DrawGameOver(BITMAP* target) {
  textprintf_ex(target, font, 290, 220, makecol16(255, 0, 0), TEXT_BACKGROUND, "Game Over");
}

static int ShieldColour(int shields) {
  if (shields > 5) return makecol16(0, 0, 255);
  if (shields > 2) return makecol16(0, 255, 0);
  return makecol16(255, 0, 0);
}

void DrawStatus(BITMAP* target) {
  int white = makecol16(255, 255, 255);
  // After the ship is destroyed its slot holds some other record; show the ship's own.
  const CGameObject& shown = DEAD ? lost_ship : *player;
  textprintf_ex(target, font, 20, 20, white, TEXT_BACKGROUND, "Distance: %d  Score: %d", distance,
                score);
  textprintf_ex(target, font, 20, 30, white, TEXT_BACKGROUND, "FPS: %d", FPS.load());
  textprintf_ex(target, font, 20, 420, white, TEXT_BACKGROUND, "velocity: %.2f,%.2f",
                static_cast<double>(shown.vx), static_cast<double>(shown.vy));
  textprintf_ex(target, font, 20, 440, white, TEXT_BACKGROUND, "laser count: %d", lasercount);
  textprintf_ex(target, font, 20, 460, white, TEXT_BACKGROUND, "star count: %d", starcount);
  textprintf_ex(target, font, 580, 20, white, TEXT_BACKGROUND, "Shields:");
  // No shields, no bar: a negative count would draw it growing to the left.
  if (shown.shields > 0) {
    rectfill(target, SHIELD_BAR_X, SHIELD_BAR_Y, SHIELD_BAR_X + SHIELD_BAR_STEP * shown.shields,
             SHIELD_BAR_BOTTOM, ShieldColour(shown.shields));
  }
  // A player who sees the game on another screen while working elsewhere should know why
  // nothing moves.
  if (!GamePaused()) return;
  textprintf_ex(target, font, PAUSED_X, PAUSED_Y, white, TEXT_BACKGROUND, "Paused");
  if (!player_paused) return;
  textprintf_centre_ex(target, font, SCREEN_WIDTH / 2, HELP_Y, white, TEXT_BACKGROUND,
                       "Keys: P plays on, Esc quits");
  if (pad_connected) {
    textprintf_centre_ex(target, font, SCREEN_WIDTH / 2, HELP_Y + HELP_LINE, white, TEXT_BACKGROUND,
                         "Pad: Start plays on, Select quits");
  }
}
