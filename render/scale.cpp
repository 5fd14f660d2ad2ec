// scale: fitting the picture to the screen, and the nearest-neighbour stretch that shows it.
#include "render/scale.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/screen.h"

PictureArea FitPicture(int screen_w, int screen_h) {
  PictureArea area{0, 0, screen_w, screen_h};
  // Integer cross-multiplication, so that a screen of exactly the picture's shape is filled
  // to the pixel; the other side is rounded to the nearest pixel.
  if (static_cast<long>(screen_w) * SCREEN_HEIGHT >= static_cast<long>(screen_h) * SCREEN_WIDTH) {
    area.w = static_cast<int>((static_cast<long>(screen_h) * SCREEN_WIDTH + SCREEN_HEIGHT / 2) /
                              SCREEN_HEIGHT);
  } else {
    area.h = static_cast<int>((static_cast<long>(screen_w) * SCREEN_HEIGHT + SCREEN_WIDTH / 2) /
                              SCREEN_WIDTH);
  }
  area.x = (screen_w - area.w) / 2;
  area.y = (screen_h - area.h) / 2;
  return area;
}

int NearestSource(int i, int n, int m) { return static_cast<int>((2L * i + 1) * m / (2L * n)); }

std::vector<int> ColumnRuns(int n, int m) {
  std::vector<int> runs(static_cast<size_t>(m), 0);
  for (int i = 0; i < n; i++) runs[static_cast<size_t>(NearestSource(i, n, m))]++;
  return runs;
}

void StretchRow(const uint16_t* source, const std::vector<int>& runs, const uint32_t* table,
                uint32_t* target) {
  const int count = static_cast<int>(runs.size());
  for (int x = 0; x < count; x++) {
    const uint32_t pixel = table[source[x]];
    const int run = runs[static_cast<size_t>(x)];
#if defined(__SSE2__)
    // Each source pixel covers a few target pixels: eight copies in two stores, the next
    // pixel's written over the surplus, cost less than a store and a look-up for each.
    if (run <= STRETCH_SLACK) {
      const __m128i copies = _mm_set1_epi32(static_cast<int>(pixel));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target), copies);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4), copies);
      target += run;
      continue;
    }
#endif
    for (int i = 0; i < run; i++) *target++ = pixel;
  }
}

void ScalePicture(BITMAP* from, BITMAP* to) {
  // The column map is the same for every row and every frame of a run: made once per size.
  static std::vector<int> columns;
  static int columns_for_from = 0;
  if (static_cast<int>(columns.size()) != to->w || columns_for_from != from->w) {
    columns.resize(to->w);
    for (int x = 0; x < to->w; x++) columns[x] = NearestSource(x, to->w, from->w);
    columns_for_from = from->w;
  }
  const size_t row_bytes = static_cast<size_t>(to->w) * sizeof(uint16_t);
  int previous_row = -1;
  for (int y = 0; y < to->h; y++) {
    const int row = NearestSource(y, to->h, from->h);
    auto* target = reinterpret_cast<uint16_t*>(to->line[y]);
    // A source row shown on several target rows is stretched once and copied after that.
    if (row == previous_row) {
      std::memcpy(target, to->line[y - 1], row_bytes);
      continue;
    }
    const auto* source = reinterpret_cast<const uint16_t*>(from->line[row]);
    for (int x = 0; x < to->w; x++) target[x] = source[columns[x]];
    previous_row = row;
  }
}
