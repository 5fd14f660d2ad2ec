// draw_calls: stand-ins for the library's drawing calls that can record what a frame draws.
#include "bench/draw_calls.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void (*after_blit)(BITMAP* source, BITMAP* dest, int width, int height) = nullptr;

namespace {

template <typename Function>
Function Real(const char* name) {
  auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
  if (!function) {
    std::fprintf(stderr, "draw_calls: the library has no %s\n", name);
    std::abort();
  }
  return function;
}

using ClearFunction = void (*)(BITMAP*);
using BlitFunction = void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int);
using TextprintfFunction = void (*)(BITMAP*, const FONT*, int, int, int, int, const char*, ...);
using TextoutFunction = void (*)(BITMAP*, const FONT*, const char*, int, int, int, int);

ClearFunction RealClear() {
  static auto real = Real<ClearFunction>("clear_bitmap");
  return real;
}
BlitFunction RealBlit() {
  static auto real = Real<BlitFunction>("blit");
  return real;
}
BlitFunction RealMaskedBlit() {
  static auto real = Real<BlitFunction>("masked_blit");
  return real;
}
TextprintfFunction RealTextprintf() {
  static auto real = Real<TextprintfFunction>("textprintf_ex");
  return real;
}
TextoutFunction RealTextout() {
  static auto real = Real<TextoutFunction>("textout_ex");
  return real;
}

bool recording = false;
// rectfill is inline in the library's header and goes straight to the bitmap's table of
// drawing methods, so a recording hands the target a copy of that table with its own rectfill.
BITMAP* hooked_target = nullptr;
GFX_VTABLE* original_methods = nullptr;
GFX_VTABLE hooked_methods;
int depth = 0;  // above 0 inside a library call: what the library calls itself is its own
std::vector<DrawCall> recorded;

void Keep(const DrawCall& call) {
  if (recording && depth == 0) recorded.push_back(call);
}

DrawCall Call(DrawCallKind kind, BITMAP* source, BITMAP* dest, std::initializer_list<int> args) {
  DrawCall call{kind, source, dest, {}, nullptr, nullptr, "", {}, {}};
  int n = 0;
  for (int value : args) call.a[n++] = value;
  return call;
}

// Reads the arguments a printf format asks for, as the library's own formatter will.
void ReadArguments(DrawCall& call, va_list args) {
  for (const char* p = call.format; *p; p++) {
    if (*p != '%') continue;
    p++;
    while (*p && std::strchr("-+ #0123456789.", *p)) p++;
    if (*p == 'l') p++;
    switch (*p) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'c':
        call.shape += 'i';
        call.ints.push_back(va_arg(args, int));
        break;
      case 'f':
      case 'e':
      case 'g':
        call.shape += 'd';
        call.doubles.push_back(va_arg(args, double));
        break;
      case '%':
        break;
      default:
        std::fprintf(stderr, "draw_calls: format \"%s\": teach ReadArguments its %%%c\n",
                     call.format, *p);
        std::abort();
    }
  }
}

// The text call made again with the arguments read from it. Each shape the frame's formats
// have is spelled out, since a variadic call cannot be built at run time.
void CallTextprintf(const DrawCall& call) {
  const std::vector<long>& i = call.ints;
  const std::vector<double>& d = call.doubles;
  auto real = RealTextprintf();
  BITMAP* b = call.dest;
  const int* a = call.a;
  if (call.shape.empty()) {
    real(b, call.font, a[0], a[1], a[2], a[3], call.format);
  } else if (call.shape == "i") {
    real(b, call.font, a[0], a[1], a[2], a[3], call.format, static_cast<int>(i[0]));
  } else if (call.shape == "ii") {
    real(b, call.font, a[0], a[1], a[2], a[3], call.format, static_cast<int>(i[0]),
         static_cast<int>(i[1]));
  } else if (call.shape == "dd") {
    real(b, call.font, a[0], a[1], a[2], a[3], call.format, d[0], d[1]);
  } else {
    std::fprintf(stderr, "draw_calls: format \"%s\": teach CallTextprintf its shape %s\n",
                 call.format, call.shape.c_str());
    std::abort();
  }
}

void Make(const DrawCall& call) {
  const int* a = call.a;
  switch (call.kind) {
    case DrawCallKind::kClear:
      RealClear()(call.dest);
      break;
    case DrawCallKind::kBlit:
      RealBlit()(call.source, call.dest, a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case DrawCallKind::kMaskedBlit:
      RealMaskedBlit()(call.source, call.dest, a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case DrawCallKind::kRectfill:
      rectfill(call.dest, a[0], a[1], a[2], a[3], a[4]);
      break;
    case DrawCallKind::kText:
      CallTextprintf(call);
      break;
  }
}

void RecordRectfill(BITMAP* bitmap, int x1, int y1, int x2, int y2, int color) {
  Keep(Call(DrawCallKind::kRectfill, nullptr, bitmap, {x1, y1, x2, y2, color}));
  depth++;
  original_methods->rectfill(bitmap, x1, y1, x2, y2, color);
  depth--;
}

}  // namespace

void StartRecording(BITMAP* target) {
  recorded.clear();
  recording = true;
  hooked_target = target;
  original_methods = target->vtable;
  hooked_methods = *original_methods;
  hooked_methods.rectfill = RecordRectfill;
  target->vtable = &hooked_methods;
}

std::vector<DrawCall> StopRecording() {
  recording = false;
  hooked_target->vtable = original_methods;
  hooked_target = nullptr;
  return std::move(recorded);
}

void Replay(const std::vector<DrawCall>& calls) {
  for (const DrawCall& call : calls) Make(call);
}

std::vector<DrawCall> OfKind(const std::vector<DrawCall>& calls, DrawCallKind kind) {
  std::vector<DrawCall> some;
  for (const DrawCall& call : calls) {
    if (call.kind == kind) some.push_back(call);
  }
  return some;
}

std::string Describe(const DrawCall& call) {
  char text[160];
  const int* a = call.a;
  switch (call.kind) {
    case DrawCallKind::kClear:
      std::snprintf(text, sizeof text, "clear_bitmap %dx%d", call.dest->w, call.dest->h);
      break;
    case DrawCallKind::kBlit:
    case DrawCallKind::kMaskedBlit:
      std::snprintf(text, sizeof text, "%s %dx%d from (%d,%d) to (%d,%d)",
                    call.kind == DrawCallKind::kBlit ? "blit" : "masked_blit", a[4], a[5], a[0],
                    a[1], a[2], a[3]);
      break;
    case DrawCallKind::kRectfill:
      std::snprintf(text, sizeof text, "rectfill (%d,%d)-(%d,%d)", a[0], a[1], a[2], a[3]);
      break;
    case DrawCallKind::kText:
      std::snprintf(text, sizeof text, "textprintf_ex at (%d,%d) \"%s\"", a[0], a[1], call.format);
      break;
  }
  return text;
}

// The stand-ins. Defined after the library's header they take C linkage, so the game's calls
// reach them first; each hands the call to the library unchanged. (rectfill is recorded
// through the target's method table instead, above.)
void clear_bitmap(BITMAP* bitmap) {
  Keep(Call(DrawCallKind::kClear, nullptr, bitmap, {}));
  depth++;
  RealClear()(bitmap);
  depth--;
}

void blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y,
          int width, int height) {
  Keep(
      Call(DrawCallKind::kBlit, source, dest, {source_x, source_y, dest_x, dest_y, width, height}));
  depth++;
  RealBlit()(source, dest, source_x, source_y, dest_x, dest_y, width, height);
  depth--;
  if (after_blit && depth == 0) after_blit(source, dest, width, height);
}

void masked_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y,
                 int width, int height) {
  Keep(Call(DrawCallKind::kMaskedBlit, source, dest,
            {source_x, source_y, dest_x, dest_y, width, height}));
  depth++;
  RealMaskedBlit()(source, dest, source_x, source_y, dest_x, dest_y, width, height);
  depth--;
}

// Outside a recording this does what the library's own textprintf_ex does (its formatter
// into a 512-byte buffer, then textout_ex), so the frame pays no more than it would.
void textprintf_ex(BITMAP* bitmap, AL_CONST FONT* f, int x, int y, int color, int bg,
                   AL_CONST char* format, ...) {
  va_list args;
  va_start(args, format);
  depth++;
  if (recording && depth == 1) {
    DrawCall call = Call(DrawCallKind::kText, nullptr, bitmap, {x, y, color, bg});
    call.font = f;
    call.format = format;
    ReadArguments(call, args);
    CallTextprintf(call);
    recorded.push_back(std::move(call));
  } else {
    char text[512];
    uvszprintf(text, sizeof text, format, args);
    RealTextout()(bitmap, f, text, x, y, color, bg);
  }
  depth--;
  va_end(args);
}
