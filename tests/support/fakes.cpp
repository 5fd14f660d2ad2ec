// fakes: C-linkage replacements for play_sample, the page calls, rest and rand.
#include "support/fakes.h"

#include <cstdlib>
#include <utility>

#include "support/key_buffer.h"

namespace fakes {

State& state() {
  // One State is created on first use and shared by every fake and by the test code.
  static State instance;
  return instance;
}

void Reset() {
  // Assigning a fresh State also drops the on_show, on_rest and on_rand callbacks, and the key
  // buffer is cleared here too because its fake keeps its own globals.
  state() = State{};
  key_buffer::holds_key = false;
  key_buffer::on_look = nullptr;
}

void ScriptRand(std::vector<int> values) {
  state().rand_queue = std::move(values);
  // The cursor and the fallback count restart, so RandExactlyConsumed judges only the draws made
  // after this call.
  state().rand_next = 0;
  state().rand_fallback_draws = 0;
}

bool RandExactlyConsumed() {
  return state().rand_next == state().rand_queue.size() && state().rand_fallback_draws == 0;
}

}  // namespace fakes

// The declarations in allegro.h give these definitions C linkage, so the game library's
// calls bind to them instead of the shared library's.
int play_sample(AL_CONST SAMPLE* spl, int vol, int pan, int freq, int loop) {
  fakes::state().played.push_back({spl, vol, pan, freq, loop});
  return 0;
}

int show_video_bitmap(BITMAP* bitmap) {
  fakes::state().shown.push_back(bitmap);
  if (fakes::state().on_show) fakes::state().on_show();
  return 0;
}

int request_video_bitmap(BITMAP* bitmap) {
  fakes::state().requested.push_back(bitmap);
  // poll_calls is the running count since Reset, so each entry tells how many polls came before
  // that request.
  fakes::state().polls_before_request.push_back(fakes::state().poll_calls);
  return 0;
}

int poll_scroll(void) {
  fakes::State& st = fakes::state();
  st.poll_calls++;
  // Each busy answer uses up one: poll_busy at 2 gives 1, 1, then 0 from then on.
  if (st.poll_busy > 0) {
    st.poll_busy--;
    return 1;
  }
  return 0;
}

void rest(unsigned int ms) {
  // The length is recorded before on_rest runs, so the callback can read it.
  fakes::state().last_rest_ms = ms;
  if (fakes::state().on_rest) fakes::state().on_rest();
}

// A pause followed by a resume leaves "PR".
void midi_pause(void) { fakes::state().sound_holds += 'P'; }
void midi_resume(void) { fakes::state().sound_holds += 'R'; }
void stop_sample(AL_CONST SAMPLE* spl) { fakes::state().stopped.push_back(spl); }

extern "C" int rand(void) noexcept {
  fakes::State& st = fakes::state();
  // on_rand runs before the draw, so it can change the queue that this same draw reads.
  if (st.on_rand) st.on_rand();
  if (st.rand_next < st.rand_queue.size()) return st.rand_queue[st.rand_next++];
  // Once the queue is used up, each draw is counted and returns kRandFallback.
  st.rand_fallback_draws++;
  return fakes::kRandFallback;
}
