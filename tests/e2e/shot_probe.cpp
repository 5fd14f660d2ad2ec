// shot_probe: reads a screenshot of the running game and answers where things are on it.
//
//   shot_probe find SHOT.ppm SPRITE.bmp X0 Y0 X1 Y1   best top-left of the sprite within the
//                                                     box: prints "x y share-of-pixels-matched"
//   shot_probe count SHOT.ppm X0 Y0 X1 Y1 R G B       pixels of that colour within the box
//   shot_probe reds SHOT.ppm X0 Y0 X1 Y1              pixels of any strong red within the box
//                                                     (red 200 or more, green and blue 64 or less)
//   shot_probe columns SHOT.ppm X0 Y0 X1 Y1           per column of the box, "x brightness":
//                                                     the median over its rows of the
//                                                     brightest channel (0-255), so a star,
//                                                     a rock or a laser crossing it does not count
//   shot_probe text SHOT.ppm X Y COUNT                 the COUNT characters of white text in the
//                                                     library's 8x8 font from X, Y ("?" for a
//                                                     cell that is no character)
//
// Colours are compared as the 16-bit screen holds them (5-6-5), so the X server's widening
// back to 8 bits per channel does not matter.
#include <allegro.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // 5-6-5 values, row by row
};

static int Pack565(int r, int g, int b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }

// Reads one number of a PPM header, skipping white space and # comments.
static bool ReadHeaderNumber(FILE* file, int& value) {
  int c = std::fgetc(file);
  while (c == '#' || std::isspace(c)) {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = std::fgetc(file);
    }
    c = std::fgetc(file);
  }
  if (!std::isdigit(c)) return false;
  value = 0;
  for (; std::isdigit(c); c = std::fgetc(file)) value = value * 10 + (c - '0');
  return true;  // the one white-space byte after the number has been consumed
}

static bool ReadPpm(const char* path, Shot& shot) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  int max_value = 0;
  bool ok = std::fgetc(file) == 'P' && std::fgetc(file) == '6' &&
            ReadHeaderNumber(file, shot.width) && ReadHeaderNumber(file, shot.height) &&
            ReadHeaderNumber(file, max_value) && max_value == 255 && shot.width > 0 &&
            shot.height > 0;
  std::vector<unsigned char> bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) return false;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  for (size_t i = 0; i < shot.pixels.size(); i++) {
    shot.pixels[i] = Pack565(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  }
  return true;
}

static int At(const Shot& shot, int x, int y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return -1;
  return shot.pixels[static_cast<size_t>(y) * shot.width + x];
}

static int Find(const Shot& shot, const char* sprite_path, int x0, int y0, int x1, int y1) {
  set_color_conversion(COLORCONV_NONE);
  BITMAP* sprite = load_bitmap(sprite_path, nullptr);
  if (sprite == nullptr) {
    std::fprintf(stderr, "shot_probe: cannot load %s\n", sprite_path);
    return 1;
  }
  int depth = bitmap_color_depth(sprite);
  std::vector<int> want(static_cast<size_t>(sprite->w) * sprite->h, -1);
  int opaque = 0;
  for (int y = 0; y < sprite->h; y++) {
    for (int x = 0; x < sprite->w; x++) {
      int c = getpixel(sprite, x, y);
      int r = getr_depth(depth, c), g = getg_depth(depth, c), b = getb_depth(depth, c);
      if (r == 255 && g == 0 && b == 255) continue;  // transparent
      want[static_cast<size_t>(y) * sprite->w + x] = Pack565(r, g, b);
      opaque++;
    }
  }
  int best_x = -1, best_y = -1, best = -1;
  for (int top = y0; top <= y1; top++) {
    for (int left = x0; left <= x1; left++) {
      int matched = 0;
      for (int y = 0; y < sprite->h; y++) {
        for (int x = 0; x < sprite->w; x++) {
          int w = want[static_cast<size_t>(y) * sprite->w + x];
          if (w >= 0 && At(shot, left + x, top + y) == w) matched++;
        }
      }
      if (matched > best) best = matched, best_x = left, best_y = top;
    }
  }
  std::printf("%d %d %.3f\n", best_x, best_y, opaque ? static_cast<double>(best) / opaque : 0.0);
  destroy_bitmap(sprite);
  return 0;
}

static int Count(const Shot& shot, int x0, int y0, int x1, int y1, int r, int g, int b) {
  int colour = Pack565(r, g, b), count = 0;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) count += At(shot, x, y) == colour;
  }
  std::printf("%d\n", count);
  return 0;
}

static int CountReds(const Shot& shot, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) {
      const int pixel = At(shot, x, y);
      const int r = (pixel >> 11) << 3, g = ((pixel >> 5) & 0x3F) << 2, b = (pixel & 0x1F) << 3;
      count += r >= 200 && g <= 64 && b <= 64;
    }
  }
  std::printf("%d\n", count);
  return 0;
}

static int Columns(const Shot& shot, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; x++) {
    std::vector<int> column;
    for (int y = y0; y <= y1; y++) {
      int c = At(shot, x, y);
      if (c < 0) continue;
      // Widened back to 0-255 the way the X server does, by repeating the top bits.
      int r = (c >> 11) << 3 | (c >> 13), g = ((c >> 5) & 63) << 2 | ((c >> 9) & 3),
          b = (c & 31) << 3 | ((c >> 2) & 7);
      column.push_back(std::max({r, g, b}));
    }
    if (column.empty()) continue;
    std::nth_element(column.begin(), column.begin() + column.size() / 2, column.end());
    std::printf("%d %d\n", x, column[column.size() / 2]);
  }
  return 0;
}

// Each cell against every printable character as the library's own font draws it.
static int Text(const Shot& shot, int x0, int y0, int count) {
  set_color_depth(16);
  BITMAP* glyph = create_bitmap(8, 8);
  const int white = makecol16(255, 255, 255);
  std::string text;
  for (int k = 0; k < count; k++) {
    char read = '?';
    for (char c = ' '; c <= '~' && read == '?'; c++) {
      clear_to_color(glyph, 0);
      textprintf_ex(glyph, font, 0, 0, white, 0, "%c", c);
      bool same = true;
      for (int y = 0; y < 8 && same; y++) {
        for (int x = 0; x < 8 && same; x++) {
          same = (getpixel(glyph, x, y) == white) == (At(shot, x0 + 8 * k + x, y0 + y) == 0xFFFF);
        }
      }
      if (same) read = c;
    }
    text += read;
  }
  std::printf("%s\n", text.c_str());
  destroy_bitmap(glyph);
  return 0;
}

int main(int argc, char** argv) {
  Shot shot;
  if (argc >= 3 && !ReadPpm(argv[2], shot)) {
    std::fprintf(stderr, "shot_probe: cannot read %s as a binary PPM\n", argv[2]);
    return 1;
  }
  if (argc == 8 && std::strcmp(argv[1], "find") == 0) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return Find(shot, argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                std::atoi(argv[7]));
  }
  if (argc == 10 && std::strcmp(argv[1], "count") == 0) {
    return Count(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                 std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]));
  }
  if (argc == 7 && std::strcmp(argv[1], "reds") == 0) {
    return CountReds(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
  }
  if (argc == 7 && std::strcmp(argv[1], "columns") == 0) {
    return Columns(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   std::atoi(argv[6]));
  }
  if (argc == 6 && std::strcmp(argv[1], "text") == 0) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return Text(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  }
  std::fprintf(stderr, "usage: shot_probe find|count|reds|columns|text SHOT.ppm ...\n");
  return 2;
}
