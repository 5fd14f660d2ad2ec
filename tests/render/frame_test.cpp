// frame_test: composing a frame and presenting it by each of the three animation types.
#include "render/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/assets.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "support/fakes.h"
#include "support/status_picture.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

// Without a graphics mode SCREEN_W and SCREEN_H read 0; a stand-in driver gives them the
// real screen's size, 640 x 480 unless told, for the length of a test.
class ScopedScreenSize {
 public:
  explicit ScopedScreenSize(int w = 640, int h = 480) : saved_(gfx_driver) {
    driver_.w = w;
    driver_.h = h;
    gfx_driver = &driver_;
  }
  ~ScopedScreenSize() { gfx_driver = saved_; }

 private:
  GFX_DRIVER driver_{};
  GFX_DRIVER* saved_;
};

class FrameTest : public WorldTest {
 protected:
  // The game always has its ship; the frame's status display reads it.
  void SetUp() override {
    WorldTest::SetUp();
    PlaceShip(kShipX, kShipY);
    expected = create_bitmap(640, 480);
  }
  void TearDown() override {
    destroy_bitmap(expected);
    WorldTest::TearDown();
  }

  static constexpr int kShipX = 300;
  static constexpr int kShipY = 400;
  static constexpr int kNoBackground = 10000;  // a background row that puts none of it on screen

  // Pixels of `frame` that differ from colour 0 with the background picture placed with its
  // top-left corner at (20, top), the ship at its start place over it and the status display
  // of a fresh game over everything.
  int FrameMismatches(BITMAP* frame, int top, Readouts shown = Readouts{}) {
    clear_to_color(expected, kBlack);
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 640; x++) {
        bool on_bg = x >= 20 && x < 620 && y >= top && y < top + BG_HEIGHT;
        if (on_bg) putpixel(expected, x, y, getpixel(bg, x - 20, y - top));
      }
    }
    // The ship's picture, except its masked top-right corner.
    rectfill(expected, kShipX, kShipY, kShipX + kShipW - 1, kShipY + kShipH - 1, ShipBody());
    for (int y = 0; y < kMaskCorner; y++) {
      for (int x = kShipW - kMaskCorner; x < kShipW; x++) {
        bool on_bg = kShipX + x >= 20 && kShipX + x < 620 && kShipY + y >= top &&
                     kShipY + y < top + BG_HEIGHT;
        putpixel(expected, kShipX + x, kShipY + y,
                 on_bg ? getpixel(bg, kShipX + x - 20, kShipY + y - top) : kBlack);
      }
    }
    DrawExpectedStatus(expected, shown);
    return Differences(frame, expected, {0, 0, 639, 479});
  }

  static bool SameFrame(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; y++) {
      for (int x = 0; x < a->w; x++) {
        if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
      }
    }
    return true;
  }

  BITMAP* expected = nullptr;
};

TEST_F(FrameTest, DrawTargetFollowsAnimationTypeAndLastPage) {
  constexpr int kBack = ANIMATION_BACK_BUFFER;
  constexpr int kFlip = ANIMATION_PAGE_FLIPPING;
  constexpr int kTriple = ANIMATION_TRIPLE_BUFFERING;
  struct Case {
    int type;
    int page_before;
    BITMAP** target;
    int page_after;
  };
  const Case cases[] = {
      {kBack, 0, &s, 0},       {kBack, 2, &s, 2},       {kFlip, 0, &page2, 1},
      {kFlip, 1, &page1, 0},   {kFlip, 2, &page1, 0},   {kTriple, 0, &page2, 1},
      {kTriple, 1, &page3, 2}, {kTriple, 2, &page1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation type " << c.type << " page " << c.page_before);
    animation_type = c.type;
    current_page = c.page_before;
    EXPECT_EQ(NextDrawTarget(), *c.target);
    EXPECT_EQ(current_page, c.page_after);
  }
}

TEST_F(FrameTest, BackgroundRowIsItsPositionTruncatedTowardZero) {
  struct Case {
    float bgx;
    int top;
  };
  const Case cases[] = {{-400.0f, -400}, {480.0f, 480},   {-0.5f, 0},    {0.0f, 0},
                        {0.5f, 0},       {-399.5f, -399}, {479.5f, 479}, {-120.5f, -120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bgx " << c.bgx);
    bgx = c.bgx;
    Draw();
    EXPECT_EQ(FrameMismatches(s, c.top), 0);
  }
  // At the two ends of the slide none of the picture shows.
  bgx = -400.0f;
  Draw();
  EXPECT_EQ(FrameMismatches(s, kNoBackground), 0);
  bgx = 480.0f;
  Draw();
  EXPECT_EQ(FrameMismatches(s, kNoBackground), 0);
}

TEST_F(FrameTest, StaleSlotsBeyondTheCountsDoNotShow) {
  // Records left in slots that are not live must not show: only the ship is live.
  objects[1] = Asteroid(100, 100, 0);
  starfield[0].x = 5;
  starfield[0].y = 5;
  lasers[0].x = 300;
  lasers[0].y = 300;
  clear_to_color(s, Paper());  // a frame starts from colour 0 whatever the buffer held
  bgx = 0.0f;
  Draw();
  EXPECT_EQ(FrameMismatches(s, 0), 0);
}

TEST_F(FrameTest, LayersStackBackgroundStarsShipAsteroidsLasers) {
  bgx = 0.0f;
  starcount = 3;
  starfield[0].x = 110;  // under the ship
  starfield[0].y = 110;
  starfield[1].x = 300;  // on the background
  starfield[1].y = 300;
  starfield[2].x = 5;  // left of the background
  starfield[2].y = 450;
  objectcount = 2;
  objects[0].x = 100;
  objects[0].y = 100;
  objects[0].width = kShipW;
  objects[0].height = kShipH;
  objects[0].drawtype = DRAW_WHOLE;
  objects[0].sprite = ship;
  objects[1] = Asteroid(130, 130, 0);
  lasercount = 1;
  lasers[0].x = 141;  // over the asteroid
  lasers[0].y = 150;
  Draw();

  EXPECT_EQ(getpixel(s, 110, 110), ShipBody());
  EXPECT_EQ(getpixel(s, 300, 300), kWhite);
  EXPECT_EQ(getpixel(s, 5, 450), kWhite);
  EXPECT_EQ(getpixel(s, 101, 101), ShipBody());
  EXPECT_EQ(getpixel(s, 135, 135), StripFrame(0));
  EXPECT_EQ(getpixel(s, 140, 150), kRed);
  EXPECT_EQ(getpixel(s, 100 + kShipW - 1, 100), BgBody());  // the ship's masked corner
  EXPECT_EQ(getpixel(s, 10, 10), kBlack);
}

TEST_F(FrameTest, LasersAreNotDrawnOnceDead) {
  bgx = 0.0f;
  lasercount = 1;
  lasers[0].x = 301;
  lasers[0].y = 300;
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    DEAD = dead;
    Draw();
    EXPECT_EQ(getpixel(s, 300, 290), dead ? BgBody() : kRed);
  }
}

TEST_F(FrameTest, BackBufferModeCopiesTheBufferToTheScreen) {
  ScopedScreenSize screen_size;
  animation_type = ANIMATION_BACK_BUFFER;
  bgx = 0.0f;
  starcount = 1;
  starfield[0].x = 630;
  starfield[0].y = 470;
  for (int frame = 1; frame <= 3; frame++) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    clear_to_color(screen, Paper());
    Draw();
    EXPECT_EQ(current_page, 0);
    EXPECT_EQ(getpixel(screen, 20, 0), BgTopLeft());
    EXPECT_EQ(getpixel(screen, 630, 470), kWhite);
    EXPECT_TRUE(SameFrame(screen, s));
  }
  EXPECT_TRUE(fakes::state().shown.empty());
  EXPECT_TRUE(fakes::state().requested.empty());
}

// On a screen larger than the picture the frame is scaled into `scaled` and centred; at a
// whole factor (2560 x 1440 takes 3) every pixel of the back buffer becomes a 3 x 3 block,
// and the screen either side of the picture is left as it was (start-up made it black).
TEST_F(FrameTest, LargerScreenShowsTheFrameScaledAndCentred) {
  constexpr int kScreenW = 2560;
  constexpr int kScreenH = 1440;
  constexpr int kLeft = 320;
  ScopedScreenSize screen_size(kScreenW, kScreenH);
  BITMAP* small_screen = screen;
  screen = create_bitmap(kScreenW, kScreenH);
  clear_to_color(screen, Paper());
  scaled = create_bitmap(1920, 1440);
  animation_type = ANIMATION_BACK_BUFFER;
  bgx = 0.0f;
  starcount = 1;
  starfield[0].x = 630;
  starfield[0].y = 470;
  Draw();
  int misplaced = 0;
  for (int y = 0; y < kScreenH; y++) {
    for (int x = 0; x < kScreenW; x++) {
      const bool in_picture = x >= kLeft && x < kLeft + 1920;
      const int wanted = in_picture ? getpixel(s, (x - kLeft) / 3, y / 3) : Paper();
      if (getpixel(screen, x, y) != wanted) misplaced++;
    }
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(getpixel(screen, kLeft + 20 * 3, 0), BgTopLeft());
  EXPECT_EQ(getpixel(screen, kLeft + 630 * 3 + 2, 470 * 3 + 2), kWhite);
  destroy_bitmap(scaled);
  scaled = nullptr;
  destroy_bitmap(screen);
  screen = small_screen;
}

TEST_F(FrameTest, PageFlippingAlternatesTheTwoPages) {
  animation_type = ANIMATION_PAGE_FLIPPING;
  bgx = 0.0f;
  std::vector<int> pages;
  for (int frame = 0; frame < 3; frame++) {
    Draw();
    pages.push_back(current_page);
  }
  EXPECT_EQ(fakes::state().shown, (std::vector<BITMAP*>{page2, page1, page2}));
  EXPECT_EQ(pages, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(FrameMismatches(page1, 0), 0);
  EXPECT_EQ(FrameMismatches(page2, 0), 0);
  EXPECT_TRUE(AllPixels(screen, kBlack));
  EXPECT_TRUE(fakes::state().requested.empty());
  EXPECT_EQ(fakes::state().poll_calls, 0);
}

TEST_F(FrameTest, TripleBufferingCyclesThreePagesAndWaitsForPendingRequest) {
  animation_type = ANIMATION_TRIPLE_BUFFERING;
  bgx = 0.0f;
  std::vector<int> pages;
  for (int frame = 0; frame < 4; frame++) {
    // Before the first frame an earlier request is still pending for three polls.
    if (frame == 0) fakes::state().poll_busy = 3;
    Draw();
    pages.push_back(current_page);
  }
  EXPECT_EQ(fakes::state().requested, (std::vector<BITMAP*>{page2, page3, page1, page2}));
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));
  // Polling goes on until poll_scroll says 0, and only then comes the request.
  EXPECT_EQ(fakes::state().polls_before_request, (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(FrameMismatches(page3, 0), 0);
  EXPECT_TRUE(fakes::state().shown.empty());
  EXPECT_TRUE(AllPixels(screen, kBlack));
}

// 64 stand-in explosion frames, each one plain colour of its own with a pixel of the mask
// colour at its top-left corner; freed (and the slots emptied) when the test ends.
class FakeExplosionFrames {
 public:
  FakeExplosionFrames() {
    for (int f = 0; f < EXPLOSION_FRAMES; f++) {
      explosion[f] = create_bitmap(80, 80);
      clear_to_color(explosion[f], Colour(f));
      putpixel(explosion[f], 0, 0, kMagenta);
    }
  }
  ~FakeExplosionFrames() {
    for (BITMAP*& frame : explosion) {
      destroy_bitmap(frame);
      frame = nullptr;
    }
  }
  static int Colour(int frame) { return 0x2000 + 3 * frame; }
  // The frame whose colour `pixel` is, or -1 for none.
  static int FrameOf(int pixel) {
    int step = pixel - 0x2000;
    return step >= 0 && step % 3 == 0 && step / 3 < EXPLOSION_FRAMES ? step / 3 : -1;
  }
};

TEST_F(FrameTest, ExplodingRecordIsDrawnAsItsExplosionFrameWhateverItsSprite) {
  FakeExplosionFrames frames;
  struct Case {
    const char* name;
    int state;
    int counter;
    int w, h;    // the drawn area
    int colour;  // what covers it
  };
  const Case cases[] = {
      {"exploding, first frame", STATE_EXPLODING, 0, 80, 80, FakeExplosionFrames::Colour(0)},
      {"exploding, frame 37", STATE_EXPLODING, 37, 80, 80, FakeExplosionFrames::Colour(37)},
      {"exploding, last frame", STATE_EXPLODING, 63, 80, 80, FakeExplosionFrames::Colour(63)},
      {"spent: its strip frame, like a normal record", STATE_SPENT, 9, 30, 28, StripFrame(2)},
      {"normal", STATE_NORMAL, 9, 30, 28, StripFrame(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objectcount = 1;
    CGameObject record = Asteroid(100, 150, 0);
    record.state = c.state;
    record.counter = c.counter;
    AddObject(record);
    Draw();
    Rect drawn{100, 150, 100 + c.w - 1, 150 + c.h - 1};
    int masked = c.state == STATE_EXPLODING
                     ? 1
                     : 0;  // the frame's mask-colour corner shows what lies beneath
    EXPECT_EQ(Mismatches(s, {95, 145, 185, 235}, drawn, c.colour, kBlack), masked);
    EXPECT_EQ(getpixel(s, 100, 150), c.state == STATE_EXPLODING ? kBlack : c.colour);
  }
}

// The ship's last shield goes: "Game Over" shows and no explosion frame is drawn anywhere,
// neither where the ship stood nor later.
TEST_F(FrameTest, DestroyedShipLeavesNoExplosionUnderGameOver) {
  FakeExplosionFrames frames;
  player->shields = 1;
  AddObject(Asteroid(kShipX + 10, kShipY + 10, 0));  // on the ship

  clear_to_color(expected, kBlack);
  textprintf_ex(expected, font, 290, 220, kRed, 0, "Game Over");
  const Rect game_over{280, 215, 380, 232};

  for (int t = 0; t < 65; t++) {
    SCOPED_TRACE(testing::Message() << "tick " << t);
    SimulateTick();
    Draw();
    ASSERT_TRUE(DEAD);
    EXPECT_EQ(Differences(s, expected, game_over), 0);
    int explosion_pixels = 0;
    for (int y = 0; y < s->h; y++) {
      for (int x = 0; x < s->w; x++) {
        if (FakeExplosionFrames::FrameOf(getpixel(s, x, y)) >= 0) explosion_pixels++;
      }
    }
    EXPECT_EQ(explosion_pixels, 0);
  }
}

}  // namespace
