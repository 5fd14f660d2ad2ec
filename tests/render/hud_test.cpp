// hud_test: status lines, shield bar, "Game Over" and the readouts after the ship is gone.
#include "render/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/asteroids.h"
#include "game/input.h"
#include "game/lasers.h"
#include "game/pause.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/frame.h"
#include "support/status_picture.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

class HudTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PlaceShip(300, 400);
    expected = create_bitmap(640, 480);
  }
  void TearDown() override {
    destroy_bitmap(expected);
    WorldTest::TearDown();
  }

  // Pixels of the whole canvas that differ from paper with `shown` drawn over it by hand.
  int StatusMismatches(const Readouts& shown) {
    clear_to_color(expected, Paper());
    DrawExpectedStatus(expected, shown);
    return Differences(canvas, expected, {0, 0, 639, 479});
  }

  BITMAP* expected = nullptr;
};

TEST_F(HudTest, LinesShowTheirValuesInTheirFormatsOnOpaqueCells) {
  struct Case {
    const char* name;
    Readouts shown;
  };
  const Case cases[] = {
      {"fresh game", {0, 0, 0, 0.0f, 0.0f, 0, 0, 10, false}},
      {"full speed left, down", {3, 12, 66, -6.0f, 2.0f, 7, 214, 10, false}},
      {"fractions and big counts", {12345, 678, 1234, 5.7f, -1.75f, 100, 300, 6, false}},
      {"tiny negative velocity", {1, 0, 59, -0.001f, 0.3f, 1, 2, 4, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_to_color(canvas, Paper());
    distance = c.shown.distance;
    score = c.shown.score;
    FPS = c.shown.fps;
    player->vx = c.shown.vx;
    player->vy = c.shown.vy;
    player->shields = c.shown.shields;
    lasercount = c.shown.lasers;
    starcount = c.shown.stars;
    DrawStatus(canvas);
    EXPECT_EQ(StatusMismatches(c.shown), 0);
  }
}

TEST_F(HudTest, LinesReadExactlyAsWritten) {
  player->vx = -6.0f;
  player->vy = 2.0f;
  DrawStatus(canvas);
  struct Line {
    int x, y;
    const char* text;
  };
  const Line lines[] = {{20, 20, "Distance: 0  Score: 0"}, {20, 30, "FPS: 0"},
                        {20, 420, "velocity: -6.00,2.00"}, {20, 440, "laser count: 0"},
                        {20, 460, "star count: 0"},        {580, 20, "Shields:"}};
  clear_to_color(expected, Paper());
  for (const Line& line : lines) {
    textprintf_ex(expected, font, line.x, line.y, kWhite, 0, "%s", line.text);
  }
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    // The text's cells and a pixel of paper around them.
    int right = line.x + 8 * static_cast<int>(std::strlen(line.text));
    EXPECT_EQ(Differences(canvas, expected,
                          {line.x - 1, line.y - 1, right < 639 ? right : 639, line.y + 8}),
              0);
  }
}

TEST_F(HudTest, ShieldBarColourAndLengthFollowTheShields) {
  struct Case {
    int shields;
    int colour;
    int right;  // last column of the bar
  };
  const Case cases[] = {{10, kBlue, 630}, {6, kBlue, 610}, {5, kGreen, 605},
                        {3, kGreen, 595}, {2, kRed, 590},  {1, kRed, 585}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shields << " shields");
    clear_to_color(canvas, Paper());
    player->shields = c.shields;
    DrawStatus(canvas);
    // Rows 30 to 38 from column 580, and paper just around it.
    EXPECT_EQ(Mismatches(canvas, {570, 28, 639, 44}, {580, 30, c.right, 38}, c.colour, Paper()), 0);
  }
}

TEST_F(HudTest, GameOverInRedOverTheWorldOnlyWhileDead) {
  bgx = BG_START_Y;
  AddObject(Asteroid(300, 210, 0));  // under the middle of the words
  clear_to_color(expected, kBlack);
  textprintf_ex(expected, font, 290, 220, kRed, 0, "Game Over");
  const Rect words{290, 220, 290 + 8 * 9 - 1, 227};
  for (bool dead : {false, true, false}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    DEAD = dead;
    Draw();
    if (dead) {
      EXPECT_EQ(Differences(s, expected, words), 0);
    } else {
      // Only the asteroid over black: no trace of the words.
      EXPECT_EQ(Mismatches(s, words, {300, 210, 329, 237}, StripFrame(0), kBlack), 0);
    }
  }
}

// Paused, the middle of the frame says so, in white on opaque cells, and paused by the player
// also how to play on and quit, from the keyboard and, with a pad connected, from the pad: each
// line centred under "Paused". Nothing else changes, and playing shows none of it.
TEST_F(HudTest, PausedSaysSoAndHowToGoOn) {
  struct Case {
    const char* name;
    bool focused;
    bool by_player;
    bool pad;
    bool word, keys_line, pad_line;  // what must show
  };
  const Case cases[] = {
      {"playing", true, false, false, false, false, false},
      {"playing, a pad connected", true, false, true, false, false, false},
      {"no focus", false, false, false, true, false, false},
      {"no focus, a pad connected", false, false, true, true, false, false},
      {"paused by the player", true, true, false, true, true, false},
      {"paused by the player, a pad connected", true, true, true, true, true, true},
      {"paused by the player, then the focus lost", false, true, true, true, true, true},
  };
  const Rect middle{0, 236, 639, 271};
  const Rect bands[] = {{0, 236, 639, 243}, {0, 252, 639, 259}, {0, 264, 639, 271}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_focused = c.focused;
    player_paused = c.by_player;
    pad_connected = c.pad;
    clear_to_color(canvas, Paper());
    DrawStatus(canvas);
    clear_to_color(expected, Paper());
    DrawExpectedStatus(expected, Readouts{});
    EXPECT_EQ(Differences(canvas, expected, {0, 0, 639, 479}),
              Differences(canvas, expected, middle))
        << "changes outside the middle rows";
    const bool shows[] = {c.word, c.keys_line, c.pad_line};
    for (int line = 0; line < 3; line++) {
      SCOPED_TRACE(testing::Message() << "line " << line);
      const Rect& band = bands[line];
      int left = 640, right = -1, white = 0, other = 0, changed = 0;
      for (int y = band.y0; y <= band.y1; y++) {
        for (int x = band.x0; x <= band.x1; x++) {
          const int pixel = getpixel(canvas, x, y);
          if (pixel == getpixel(expected, x, y)) continue;
          changed++;
          if (pixel == kWhite) {
            white++;
            left = std::min(left, x);
            right = std::max(right, x);
          } else if (pixel != kBlack) {
            other++;
          }
        }
      }
      if (!shows[line]) {
        EXPECT_EQ(changed, 0);
        continue;
      }
      EXPECT_GE(white, 40);
      EXPECT_EQ(other, 0) << "only white glyphs on black cells";
      // A glyph's ink may stop a column short of its cell on either side.
      EXPECT_NEAR(left + right, 639, 2) << "ink from column " << left << " to " << right;
    }
  }
  window_focused = true;
  player_paused = pad_connected = false;
}

// Once the ship is gone the velocity line and the bar stay with the ship's own last values,
// whatever has moved into its slot, and a used-up count draws no bar at all.
TEST_F(HudTest, AfterTheShipIsGoneReadoutsStayWithTheShip) {
  struct Case {
    const char* name;
    int strikers;  // asteroids on the ship when its last shield goes
    int shields_left;
  };
  const Case cases[] = {{"one strike", 1, 0}, {"two strikes at once", 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 0;
    DEAD = false;
    PlaceShip(300, 400);
    player->shields = 1;
    player->vx = -6.0f;
    player->vy = 2.0f;
    for (int k = 0; k < c.strikers; k++) AddObject(Asteroid(300 + 5 * k, 410, 0));
    CGameObject next = Asteroid(100, 100, 3.0f);  // will reach slot 0, moving and shielded
    next.vx = 1.0f;
    AddObject(next);
    Readouts shown;
    shown.vx = -6.0f;
    shown.vy = 2.0f;
    shown.shields = c.shields_left;
    for (int t = 0; t < 3; t++) {
      SCOPED_TRACE(testing::Message() << "tick " << t);
      ProcessObjects();
      ASSERT_TRUE(DEAD);
      clear_to_color(canvas, Paper());
      DrawStatus(canvas);
      EXPECT_EQ(StatusMismatches(shown), 0);
    }
    EXPECT_EQ(lost_ship.shields, c.shields_left);
    EXPECT_EQ(objects[0].shields, 1);  // the asteroid now in the ship's slot
  }
}

}  // namespace
