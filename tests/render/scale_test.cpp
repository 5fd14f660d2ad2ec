// scale_test: where the picture lands on screens of every shape, and how it is stretched.
#include "render/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

namespace {

struct Fit {
  int screen_w, screen_h;
  PictureArea area;
};

void PrintTo(const Fit& fit, std::ostream* out) { *out << fit.screen_w << "x" << fit.screen_h; }

class FitTest : public testing::TestWithParam<Fit> {};

TEST_P(FitTest, PictureTakesTheLargestCentredAreaOfItsShape) {
  const Fit& fit = GetParam();
  const PictureArea area = FitPicture(fit.screen_w, fit.screen_h);
  EXPECT_EQ(area.x, fit.area.x);
  EXPECT_EQ(area.y, fit.area.y);
  EXPECT_EQ(area.w, fit.area.w);
  EXPECT_EQ(area.h, fit.area.h);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FitTest,
    testing::Values(Fit{640, 480, {0, 0, 640, 480}},        // the picture's own size
                    Fit{1920, 1080, {240, 0, 1440, 1080}},  // wide: full height
                    Fit{2560, 1440, {320, 0, 1920, 1440}},  // a whole factor, 3
                    Fit{3840, 2160, {480, 0, 2880, 2160}},  // 4.5
                    Fit{1366, 768, {171, 0, 1024, 768}},    // odd margin: one pixel more right
                    Fit{1280, 1024, {0, 32, 1280, 960}},    // tall: full width
                    Fit{1024, 768, {0, 0, 1024, 768}},      // 4:3 exactly
                    Fit{320, 200, {26, 0, 267, 200}}),      // smaller: shrunk, rounded
    [](const testing::TestParamInfo<Fit>& info) {
      return std::to_string(info.param.screen_w) + "x" + std::to_string(info.param.screen_h);
    });

// Over a sweep of screens: inside the screen, touching two opposite edges, centred to the
// pixel, and within 1% of 4:3 (0.2% from 120 pixels on, where rounding weighs less).
TEST(FitSweepTest, EveryScreenGetsAFullSideACentreAndTheShape) {
  for (int w = 120; w <= 4096; w += 37) {
    for (int h = 120; h <= 2400; h += 29) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      const PictureArea a = FitPicture(w, h);
      ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= w && a.y + a.h <= h);
      ASSERT_TRUE(a.w == w || a.h == h);
      ASSERT_LE(std::abs((w - a.w) - 2 * a.x), 1);
      ASSERT_LE(std::abs((h - a.h) - 2 * a.y), 1);
      ASSERT_LT(std::fabs(a.w * 3.0 / (a.h * 4.0) - 1.0), 0.01);
    }
  }
}

// A 16-bit bitmap whose every pixel holds its own column (or row) number.
BITMAP* Ramp(int w, int h, bool columns) {
  BITMAP* bmp = create_bitmap_ex(16, w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) _putpixel16(bmp, x, y, columns ? x : y);
  }
  return bmp;
}

struct Stretch {
  int w, h;
};

void PrintTo(const Stretch& s, std::ostream* out) { *out << s.w << "x" << s.h; }

class StretchTest : public testing::TestWithParam<Stretch> {};

// Nearest neighbour, enlarging: every source column and row shows, in order, each as often as its
// neighbours give or take one (2 or 3 times at 2.25), the edges reaching the edges; at the
// picture's own size the copy is exact.
TEST_P(StretchTest, EverySourceColumnAndRowShowsInOrderEvenlyToTheEdges) {
  const Stretch& size = GetParam();
  for (bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "columns" : "rows");
    BITMAP* from = Ramp(640, 480, columns);
    BITMAP* to = create_bitmap_ex(16, size.w, size.h);
    ScalePicture(from, to);
    const int along = columns ? size.w : size.h;
    const int across = columns ? size.h : size.w;
    const int sources = columns ? 640 : 480;
    std::map<int, int> shown_times;
    int previous = -1;
    for (int i = 0; i < along; i++) {
      const int value = columns ? _getpixel16(to, i, 0) : _getpixel16(to, 0, i);
      ASSERT_GE(value, previous) << "at " << i;
      ASSERT_LE(value, previous + 1) << "at " << i;
      previous = value;
      shown_times[value]++;
      // The same across the whole line.
      const int other = columns ? _getpixel16(to, i, across - 1) : _getpixel16(to, across - 1, i);
      ASSERT_EQ(other, value) << "at " << i;
    }
    EXPECT_EQ(shown_times.begin()->first, 0);
    EXPECT_EQ(shown_times.rbegin()->first, sources - 1);
    EXPECT_EQ(static_cast<int>(shown_times.size()), std::min(sources, along));
    const double factor = static_cast<double>(along) / sources;
    for (const auto& [value, times] : shown_times) {
      EXPECT_LE(std::fabs(times - factor), 1.0) << "source " << value << " shows " << times;
    }
    destroy_bitmap(from);
    destroy_bitmap(to);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchTest,
                         testing::Values(Stretch{640, 480}, Stretch{1440, 1080},
                                         Stretch{1920, 1440}, Stretch{2880, 2160},
                                         Stretch{1024, 768}),
                         [](const testing::TestParamInfo<Stretch>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// The row stretch that sends the picture to a 32-bit window: each target pixel the converted
// source pixel under its centre, at the picture's size, larger (whole factors, fractions,
// runs longer than the stretch's stores) and smaller (source pixels no target pixel takes);
// nothing written past the row's room.
TEST(StretchRowTest, EveryTargetPixelIsTheConvertedSourcePixelUnderItsCentre) {
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  std::vector<uint32_t> table(1 << 16);
  for (uint32_t colour = 0; colour < table.size(); colour++) table[colour] = colour * 2654435761u;
  std::vector<uint16_t> source(640);
  for (size_t x = 0; x < source.size(); x++) source[x] = static_cast<uint16_t>(x * 97 + 3);
  for (int width : {640, 1024, 1440, 1920, 2880, 6000, 267, 1}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const std::vector<int> runs = ColumnRuns(width, 640);
    std::vector<uint32_t> target(static_cast<size_t>(width) + STRETCH_SLACK + 4, kUntouched);
    StretchRow(source.data(), runs, table.data(), target.data());
    int wrong = 0;
    for (int x = 0; x < width; x++) {
      if (target[x] != table[source[NearestSource(x, width, 640)]]) wrong++;
    }
    EXPECT_EQ(wrong, 0);
    for (size_t x = static_cast<size_t>(width) + STRETCH_SLACK; x < target.size(); x++) {
      EXPECT_EQ(target[x], kUntouched) << "at " << x;
    }
  }
}

}  // namespace
