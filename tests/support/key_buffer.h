// key_buffer: the library's keyboard buffer as the test programs hold it. The game asks it only
// whether a key was ever pressed (keypressed()); every program that runs the game's rules
// without a keyboard links this one answer (key_buffer.cpp).
#pragma once

#include <functional>

namespace key_buffer {

// Whether a key waits in the buffer: what keypressed() answers.
extern bool holds_key;

// Run at each look, before the answer: the game looks once a tick, so a program may count
// ticks by it.
extern std::function<void()> on_look;

}  // namespace key_buffer
