// quiet_sky_test: the game's own rules, linked with the quiet sky, spawn no rock in ten
// minutes of play while the stars still stream; the end-to-end beds that preload it rely on
// both. A change of the spawn odds or of the game's cut of a draw fails here, not as a flaky
// bed.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "game/effects.h"
#include "game/ship.h"
#include "game/tick.h"
#include "shell/reset.h"
#include "support/headless.h"
#include "support/stand_ins.h"
#include "world/tables.h"

int main() {
  if (!StartLibraryHeadless("quiet_sky_test")) return 1;
  testworld::MakeStandInAssets();
  sound_ready = false;
  constexpr long kTicks = 40000;  // ten minutes at 67 ticks a second
  // Seeds of every kind: the shim must hold for any start the game's clock gives.
  for (unsigned seed : {1u, 2u, 1765632000u, 4294967295u}) {
    ResetGameState();
    InitPlayerShip();
    std::srand(seed);
    int most_stars = 0;
    for (long tick = 1; tick <= kTicks; tick++) {
      SimulateTick();
      if (objectcount != 1) {
        std::fprintf(stderr, "quiet sky: seed %u: %d records at tick %ld, a rock spawned\n", seed,
                     objectcount, tick);
        return 1;
      }
      if (starcount > most_stars) most_stars = starcount;
    }
    if (most_stars < MAX_STARS / 2) {
      std::fprintf(stderr, "quiet sky: seed %u: at most %d stars in flight\n", seed, most_stars);
      return 1;
    }
    std::printf("quiet sky: seed %u: no rock in %ld ticks, up to %d stars\n", seed, kTicks,
                most_stars);
  }
  return 0;
}
