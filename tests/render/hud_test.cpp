// hud_test: status lines, shield bar, "Game Over" and the readouts after the ship is gone.
#include "render/hud.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/asteroids.h"
#include "game/lasers.h"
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

// Without the window's focus the status says "Paused" in the middle of the frame, in white on
// its opaque cells, and nothing else changes; with the focus back it is gone.
TEST_F(HudTest, PausedInTheMiddleOnlyWhileTheWindowHasNoFocus) {
  const Rect word{296, 236, 296 + 8 * 6 - 1, 243};
  for (bool focused : {true, false, true}) {
    SCOPED_TRACE(focused ? "focused" : "no focus");
    window_focused = focused;
    clear_to_color(canvas, Paper());
    DrawStatus(canvas);
    clear_to_color(expected, Paper());
    DrawExpectedStatus(expected, Readouts{});
    const int everywhere = Differences(canvas, expected, {0, 0, 639, 479});
    const int in_word = Differences(canvas, expected, word);
    EXPECT_EQ(everywhere, in_word) << "changes outside the word's cells";
    if (focused) {
      EXPECT_EQ(everywhere, 0);
      continue;
    }
    int white = 0;
    int black = 0;
    for (int y = word.y0; y <= word.y1; y++) {
      for (int x = word.x0; x <= word.x1; x++) {
        const int pixel = getpixel(canvas, x, y);
        white += pixel == kWhite;
        black += pixel == kBlack;
      }
    }
    EXPECT_EQ(white + black, 48 * 8) << "the word's cells hold only white glyphs on black";
    EXPECT_GE(white, 40);
  }
  window_focused = true;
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
