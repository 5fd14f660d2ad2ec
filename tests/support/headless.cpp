// headless: the one library start shared by every headless test binary.
#include "support/headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

bool StartLibraryHeadless(const char* program) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "%s: the library did not start headless\n", program);
    return false;
  }
  set_color_depth(16);
  // Before a mode is set the library assumes BGR; a 16-bit X screen packs red, green, blue
  // as 5-6-5 from the top bit down.
  _rgb_r_shift_16 = 11;
  _rgb_g_shift_16 = 5;
  _rgb_b_shift_16 = 0;
  return true;
}
