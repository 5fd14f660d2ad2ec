// fakes: scripted stand-ins and call recorders for the library and C runtime calls the game makes.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fakes {

struct PlayedSample {
  const SAMPLE* sample;
  int vol;
  int pan;
  int freq;
  int loop;
};

// The fakes themselves live in fakes.cpp: definitions with C linkage of play_sample,
// show_video_bitmap, request_video_bitmap, poll_scroll, rest, midi_pause,
// midi_resume, stop_sample and rand, which the
// linker prefers to the shared libraries' own for every call the game library makes.

// Everything the fakes record or replay; Reset() puts it back to its start, and empties the
// key buffer (support/key_buffer.h) too.
struct State {
  std::vector<PlayedSample> played;       // play_sample calls, in order
  std::vector<BITMAP*> shown;             // show_video_bitmap arguments
  std::vector<BITMAP*> requested;         // request_video_bitmap arguments
  std::vector<int> polls_before_request;  // poll_scroll calls made before each request
  int poll_busy = 0;                      // poll_scroll returns 1 this many more times
  int poll_calls = 0;
  std::vector<int> rand_queue;  // values rand() hands out, front first
  size_t rand_next = 0;
  int rand_fallback_draws = 0;         // draws made after the queue ran dry
  std::function<void()> on_show;       // run inside show_video_bitmap, after recording
  std::function<void()> on_rest;       // run inside rest
  unsigned last_rest_ms = 0;           // what the last rest was asked for
  std::string sound_holds;             // 'P' for each midi_pause, 'R' for each midi_resume
  std::vector<const SAMPLE*> stopped;  // stop_sample arguments
  std::function<void()> on_rand;       // run inside rand, before it draws: in the middle of a tick
};

// The value rand() returns once the queue is used up: no spawn (99 % 100 > 4) and an
// ordinary star (column 99, speed 7, size 1).
constexpr int kRandFallback = 99;

State& state();
void Reset();

// Replaces the random queue with these values.
void ScriptRand(std::vector<int> values);
// True when every scripted value was drawn and no draw fell back: the code under test made
// exactly as many draws as were scripted.
bool RandExactlyConsumed();

}  // namespace fakes
