// draw_calls: records the library drawing calls a frame makes, and replays them bare.
// A benchmark that links this file stands in for the library's clear_bitmap, blit,
// masked_blit and textprintf_ex: each passes the call on unchanged, and while a recording is
// open also keeps the call with its arguments; rectfill, inline in the library's header, is
// kept through the target bitmap's own method table while the recording lasts. Replaying the list
// makes the same library calls, in the same order, with the same arguments, with no game around
// them: the floor a frame's composition can reach with these calls.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

enum class DrawCallKind { kClear, kBlit, kMaskedBlit, kRectfill, kText };

struct DrawCall {
  DrawCallKind kind;
  BITMAP* source;  // blits only
  BITMAP* dest;
  int a[8];  // the call's integer arguments in the order the call takes them
  // textprintf_ex: the font, the format as the frame passed it and the arguments it read.
  const FONT* font;
  const char* format;
  std::string shape;  // one letter per argument: i an int, d a double
  std::vector<long> ints;
  std::vector<double> doubles;
};

// Opens a recording of a frame drawn into `target`: calls from now on are kept (calls the
// library makes to itself are not).
void StartRecording(BITMAP* target);
// Closes it and hands over the calls kept.
std::vector<DrawCall> StopRecording();

// Makes the recorded calls again, straight into the library, in order.
void Replay(const std::vector<DrawCall>& calls);

// The calls of one kind, in their order, for timing a frame's parts.
std::vector<DrawCall> OfKind(const std::vector<DrawCall>& calls, DrawCallKind kind);

// One line per call, for a reader checking what a frame is made of.
std::string Describe(const DrawCall& call);

// Called after every blit the frame makes (may be null): the screen benchmark counts
// presented frames with it.
extern void (*after_blit)(BITMAP* source, BITMAP* dest, int width, int height);
