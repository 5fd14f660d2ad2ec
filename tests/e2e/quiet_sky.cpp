// quiet_sky: preloaded into the game, it keeps every rock out of the sky, so that a test of
// the screen, the keys or the pads finds the ship where it left it, whole, however slowly a
// busy machine runs the test's steps. The game's own code is untouched: only the C library's
// rand() is wrapped.
//
// A rock spawns when a draw, cut to 0..32767, is below 5 in 100. Each draw the library hands
// out is moved up past that window within the same hundred, so no draw ever spawns a rock,
// and the stars, which take their columns and speeds from the same draws, still stream.
//
// QUIET_SKY_WHILE, if set, names a file: the sky is quiet only while that file exists, so a
// test can fly the ship whole first and then let the rocks come.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr int kRandomRange = 0x7FFF;  // the game's cut of each draw
constexpr int kSpawnChanceIn100 = 5;  // a draw below this, modulo 100, spawns a rock

using RandCall = int (*)();

RandCall RealRand() {
  static RandCall real = reinterpret_cast<RandCall>(dlsym(RTLD_NEXT, "rand"));
  return real;
}

bool Quiet() {
  static const char* while_file = std::getenv("QUIET_SKY_WHILE");
  return while_file == nullptr || access(while_file, F_OK) == 0;
}

}  // namespace

extern "C" int rand() {
  int draw = RealRand()();
  if (!Quiet()) return draw;
  // The low bits the game keeps stay below 32768 after the move: the highest value whose
  // remainder is below 5 is 32704.
  int odds = (draw & kRandomRange) % 100;
  if (odds < kSpawnChanceIn100) draw += kSpawnChanceIn100;
  return draw;
}
