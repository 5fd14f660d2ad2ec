// allegro_main: starts the library headless with the screen's 5-6-5 pixels, then runs the tests.
#include <gtest/gtest.h>

#include "support/headless.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!StartLibraryHeadless("unit_tests")) return 1;
  return RUN_ALL_TESTS();
}
