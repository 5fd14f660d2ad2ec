// frame_test: composing a frame and presenting it in each of the three buffering modes.
#include "render/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/assets.h"
#include "game/timing.h"
#include "support/fakes.h"
#include "support/world_fixture.h"
#include "world/tables.h"

using namespace testworld;

namespace {

// Without a graphics mode SCREEN_W and SCREEN_H read 0; a stand-in driver gives them the
// real screen's 640 x 480 for the length of a test.
class ScopedScreenSize {
 public:
  ScopedScreenSize() : saved_(gfx_driver) {
    driver_.w = 640;
    driver_.h = 480;
    gfx_driver = &driver_;
  }
  ~ScopedScreenSize() { gfx_driver = saved_; }

 private:
  GFX_DRIVER driver_{};
  GFX_DRIVER* saved_;
};

class FrameTest : public WorldTest {
 protected:
  // Pixels of `frame` that differ from the background picture placed with its top-left
  // corner at (20, top) over colour 0.
  static int BackgroundMismatches(BITMAP* frame, int top) {
    int wrong = 0;
    for (int y = 0; y < frame->h; y++) {
      for (int x = 0; x < frame->w; x++) {
        bool on_bg = x >= 20 && x < 620 && y >= top && y < top + BG_HEIGHT;
        int expected = on_bg ? getpixel(bg, x - 20, y - top) : kBlack;
        if (getpixel(frame, x, y) != expected) wrong++;
      }
    }
    return wrong;
  }

  static bool SameFrame(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; y++) {
      for (int x = 0; x < a->w; x++) {
        if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
      }
    }
    return true;
  }
};

TEST_F(FrameTest, DrawTargetFollowsModeAndLastPage) {
  struct Case {
    int mode;
    int page_before;
    BITMAP** target;
    int page_after;
  };
  const Case cases[] = {
      {0, 0, &s, 0},     {0, 2, &s, 2},     {1, 0, &page2, 1}, {1, 1, &page1, 0},
      {1, 2, &page1, 0}, {2, 0, &page2, 1}, {2, 1, &page3, 2}, {2, 2, &page1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " page " << c.page_before);
    animation_type = c.mode;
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
    EXPECT_EQ(BackgroundMismatches(s, c.top), 0);
  }
  // At the two ends of the slide none of the picture shows.
  bgx = -400.0f;
  Draw();
  EXPECT_TRUE(AllPixels(s, kBlack));
  bgx = 480.0f;
  Draw();
  EXPECT_TRUE(AllPixels(s, kBlack));
}

TEST_F(FrameTest, EmptyTablesShowOnlyTheBackground) {
  // Records left in slots that are not live must not show.
  objects[0] = Asteroid(100, 100, 0);
  starfield[0].x = 5;
  starfield[0].y = 5;
  lasers[0].x = 300;
  lasers[0].y = 300;
  clear_to_color(s, Paper());  // a frame starts from colour 0 whatever the buffer held
  bgx = 0.0f;
  Draw();
  EXPECT_EQ(BackgroundMismatches(s, 0), 0);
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
  objects[0].drawtype = 1;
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
  animation_type = 0;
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

TEST_F(FrameTest, PageFlippingAlternatesTheTwoPages) {
  animation_type = 1;
  bgx = 0.0f;
  std::vector<int> pages;
  for (int frame = 0; frame < 3; frame++) {
    Draw();
    pages.push_back(current_page);
  }
  EXPECT_EQ(fakes::state().shown, (std::vector<BITMAP*>{page2, page1, page2}));
  EXPECT_EQ(pages, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(BackgroundMismatches(page1, 0), 0);
  EXPECT_EQ(BackgroundMismatches(page2, 0), 0);
  EXPECT_TRUE(AllPixels(screen, kBlack));
  EXPECT_TRUE(fakes::state().requested.empty());
  EXPECT_EQ(fakes::state().poll_calls, 0);
}

TEST_F(FrameTest, TripleBufferingCyclesThreePagesAndWaitsForPendingRequest) {
  animation_type = 2;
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
  EXPECT_EQ(BackgroundMismatches(page3, 0), 0);
  EXPECT_TRUE(fakes::state().shown.empty());
  EXPECT_TRUE(AllPixels(screen, kBlack));
}

}  // namespace
