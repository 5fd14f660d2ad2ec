// key_buffer: keypressed() with C linkage (from allegro.h), which the linker prefers to the
// shared library's for every call the game library makes.
#include "support/key_buffer.h"

#include <allegro.h>

namespace key_buffer {

bool holds_key = false;
std::function<void()> on_look;

}  // namespace key_buffer

int keypressed(void) {
  if (key_buffer::on_look) key_buffer::on_look();
  return key_buffer::holds_key ? 1 : 0;
}
