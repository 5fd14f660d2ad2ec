// allegro_main: starts the library headless with the screen's 5-6-5 pixels, then runs the tests.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "unit_tests: the library did not start headless\n");
    return 1;
  }
  set_color_depth(16);
  // A 16-bit X screen packs red, green, blue as 5-6-5 from the top bit down.
  _rgb_r_shift_16 = 11;
  _rgb_g_shift_16 = 5;
  _rgb_b_shift_16 = 0;
  return RUN_ALL_TESTS();
}
