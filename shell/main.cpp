// main: the entry point; everything else lives in the game library.
#include <allegro.h>

#include "shell/loop.h"
#include "shell/startup.h"

int main() {
  if (!StartUp()) return 1;
  RunTickLoop();
  ShutDown();
  return 0;
}
END_OF_MAIN()
