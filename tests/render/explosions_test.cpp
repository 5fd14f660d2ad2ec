// explosions_test: the 64 explosion frames against an independent computation, and their edges.
#include "render/explosions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/fakes.h"
#include "support/world_fixture.h"

using namespace testworld;

namespace {

constexpr int kFrames = 64;
constexpr int kSize = 80;
// makecol16(255, 255, 0) in the 5-6-5 layout the tests draw in is 0xFFE0: its low byte.
constexpr uint8_t kBackgroundByte = 0xE0;
constexpr int kBackgroundPixel = 0xE0E0;

using Frame = std::vector<uint16_t>;  // kSize x kSize pixels, row by row

// The frames worked out on plain arrays, straight from the rules: 64 particles in 16.16
// fixed point starting at 40.0, 40.0 with velocities (r & 0xFFFF) - 0x7FFF, horizontal then
// vertical; each frame a fresh byte canvas splatted through the lopsided window, saturated
// at 63, coloured, then read as little-endian pixel pairs and doubled across.
std::vector<Frame> ReferenceFrames(const std::vector<int>& draws) {
  int32_t x[64], y[64], vx[64], vy[64];
  size_t next = 0;
  for (int p = 0; p < 64; p++) {
    x[p] = y[p] = 0x280000;
    vx[p] = (draws[next++] & 0xFFFF) - 0x7FFF;
    vy[p] = (draws[next++] & 0xFFFF) - 0x7FFF;
  }
  std::vector<Frame> frames;
  for (int f = 0; f < kFrames; f++) {
    uint8_t canvas[kSize][kSize] = {};  // [row][col]
    int intensity = f <= 15 ? f : (80 - f) >> 2;
    for (int p = 0; p < 64; p++) {
      int cell_col = x[p] >> 17;
      int cell_row = y[p] >> 17;
      for (int dx = -6; dx <= 8; dx++) {
        for (int dy = -6; dy <= 18; dy++) {
          int col = cell_col + dx;
          int row = cell_row + dy;
          if (col <= 0 || row <= 0 || col > 79 || row > 79) continue;
          uint8_t sum = static_cast<uint8_t>(canvas[row][col] +
                                             (intensity >> ((std::abs(dx) + std::abs(dy)) / 4)));
          canvas[row][col] = sum > 63 ? 63 : sum;
        }
      }
      x[p] += vx[p];
      y[p] += vy[p];
    }
    for (auto& row : canvas) {
      for (uint8_t& v : row) v = v > 7 ? static_cast<uint8_t>(v / 4 + 16) : kBackgroundByte;
    }
    Frame frame(kSize * kSize);
    for (int row = 0; row < kSize; row++) {
      for (int col = 0; col < kSize; col++) {
        int k = col / 2;  // the work pixel this frame pixel is stretched from
        frame[row * kSize + col] =
            static_cast<uint16_t>(canvas[row][2 * k] | (canvas[row][2 * k + 1] << 8));
      }
    }
    frames.push_back(frame);
  }
  return frames;
}

// 128 draws: a spread of values with 0 (the fastest drift) and 32767 (none) among them.
std::vector<int> MixedDraws() {
  std::vector<int> draws;
  uint32_t seed = 20261212;
  for (int k = 0; k < 128; k++) {
    seed = seed * 1103515245u + 12345u;
    draws.push_back(static_cast<int>((seed >> 16) & 0x7FFF));
  }
  for (int k : {0, 5, 40, 41, 99, 127}) draws[k] = 0;
  for (int k : {1, 6, 12, 13, 100, 126}) draws[k] = 32767;
  return draws;
}

class ExplosionsTest : public WorldTest {
 protected:
  void TearDown() override {
    for (BITMAP*& frame : explosion) {
      destroy_bitmap(frame);
      frame = nullptr;
    }
    WorldTest::TearDown();
  }

  // Generates the frames from these draws; false (with a failure) if anything is off.
  bool Generate(const std::vector<int>& draws) {
    fakes::ScriptRand(draws);
    EXPECT_TRUE(generate_explosions());
    EXPECT_TRUE(fakes::RandExactlyConsumed());  // exactly the 128 draws, no more
    for (BITMAP* frame : explosion) {
      if (frame == nullptr || frame->w != kSize || frame->h != kSize) {
        ADD_FAILURE() << "a frame is missing or not 80 x 80";
        return false;
      }
    }
    return true;
  }
};

// The C library here hands out values up to 2^31 - 1, not only up to 32767. Taken as they
// are, the low 16 bits would reach 65535 and particles would drift right and down as well;
// the game cuts them to 0 .. 32767 first, which is what Low15 models.
std::vector<int> WideDraws() {
  std::vector<int> draws;
  uint32_t seed = 1;
  for (int k = 0; k < 128; k++) {
    seed = seed * 1103515245u + 12345u;
    draws.push_back(static_cast<int>(seed & 0x7FFFFFFF));
  }
  for (int k : {2, 3}) draws[k] = 0x7FFFFFFF;  // low bits 0xFFFF: the fastest drift right, down
  for (int k : {8, 9}) draws[k] = 0x12340000;  // low bits 0: the fastest drift left, up
  return draws;
}

std::vector<int> Low15(std::vector<int> draws) {
  for (int& draw : draws) draw %= 32768;
  return draws;
}

TEST_F(ExplosionsTest, EveryFrameMatchesItsComputationPixelForPixel) {
  struct Case {
    const char* name;
    std::vector<int> draws;   // what rand() returns
    std::vector<int> values;  // what the particles are built from
  };
  const Case cases[] = {{"draws up to 32767", MixedDraws(), MixedDraws()},
                        {"draws up to 2^31 - 1", WideDraws(), Low15(WideDraws())}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Frame> reference = ReferenceFrames(c.values);
    ASSERT_TRUE(Generate(c.draws));
    for (int f = 0; f < kFrames; f++) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      int wrong = 0;
      for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
          int want = reference[f][y * kSize + x];
          int got = getpixel(explosion[f], x, y);
          if (got != want && wrong++ == 0) {
            ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex << got
                          << " instead of " << want;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
    for (BITMAP*& frame : explosion) {
      destroy_bitmap(frame);
      frame = nullptr;
    }
  }
}

TEST_F(ExplosionsTest, FramesKeepTheirUntouchedEdgesAndNeverTheMaskColour) {
  struct Case {
    const char* name;
    std::vector<int> draws;
  };
  const Case cases[] = {{"mixed draws", MixedDraws()},
                        {"all 0: the fastest drift", std::vector<int>(128, 0)},
                        {"all 32767: a still cloud", std::vector<int>(128, 32767)},
                        {"draws up to 2^31 - 1", WideDraws()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Generate(c.draws));
    for (int f = 0; f < kFrames; f++) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      int wrong = 0;
      for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
          int pixel = getpixel(explosion[f], x, y);
          if (pixel == kMagenta) wrong++;
          // Frame 0 has no strength at all; canvas row 0 and column 0 (the low byte of the
          // first two frame columns) never take a splat; the cloud
          // only drifts up and left, so nothing reaches beyond canvas column 28 (frame
          // column 30 on) or row 38.
          bool background = f == 0 || y == 0 || y > 38 || x >= 30;
          if (background && pixel != kBackgroundPixel) wrong++;
          if (x < 2 && (pixel & 0xFF) != kBackgroundByte) wrong++;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
    for (BITMAP*& frame : explosion) {
      destroy_bitmap(frame);
      frame = nullptr;
    }
  }
}

// With every velocity 0 all 64 particles splat cell (20, 20) in every frame, so each cell the
// frame's strength reaches saturates: a diamond of colour 31 cut off by the window at
// columns 14 .. 28 and rows 14 .. 38, background everywhere else.
TEST_F(ExplosionsTest, StillCloudPaintsADiamondAroundItsCell) {
  ASSERT_TRUE(Generate(std::vector<int>(128, 32767)));
  struct Case {
    int frame;
    int reach;  // the largest distance whose weight is still at least 1
  };
  const Case cases[] = {{1, 3}, {8, 15}, {15, 15}, {16, 19}, {17, 15}, {63, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    auto canvas_byte = [&](int row, int col) {
      bool lit = std::abs(col - 20) + std::abs(row - 20) <= c.reach && col >= 14 && col <= 28 &&
                 row >= 14 && row <= 38;
      return lit ? 31 : kBackgroundByte;
    };
    int wrong = 0;
    for (int y = 0; y < kSize; y++) {
      for (int x = 0; x < kSize; x++) {
        int k = x / 2;
        int want = canvas_byte(y, 2 * k) | (canvas_byte(y, 2 * k + 1) << 8);
        if (getpixel(explosion[c.frame], x, y) != want) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
