/* library_support: what the library's loaders and MIDI player call outside their own source
 * files, made small and exact so that AddressSanitizer sees every object they touch: each
 * bitmap row and each allocation is a block of its own, exactly as large as asked for. */
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tests/fuzz/library_support.h"

size_t fuzz_largest_allocation = 0;

void *_al_malloc(size_t size) {
  if (size > fuzz_largest_allocation) fuzz_largest_allocation = size;
  return malloc(size);
}

void _al_free(void *mem) { free(mem); }

void FuzzFault(const char *what) {
  fprintf(stderr, "fuzz fault: %s\n", what);
  abort();
}

/* The game draws in 16 bits and leaves the library's colour conversion at its default, so
 * every loaded picture is converted to 16 bits. */
int _color_load_depth(int depth, int hasalpha) {
  (void)depth;
  (void)hasalpha;
  return FUZZ_GAME_DEPTH;
}

static GFX_VTABLE depth_vtables[33];

BITMAP *create_bitmap_ex(int color_depth, int width, int height) {
  if (color_depth != 8 && color_depth != 15 && color_depth != 16 && color_depth != 24 &&
      color_depth != 32) {
    FuzzFault("a bitmap of an unknown depth");
  }
  if (width <= 0 || height <= 0) FuzzFault("a bitmap without pixels");
  size_t row = (size_t)width * (size_t)BYTES_PER_PIXEL(color_depth);
  BITMAP *bitmap = _al_malloc(sizeof(BITMAP) + sizeof(unsigned char *) * (size_t)height);
  if (bitmap == NULL) return NULL;
  memset(bitmap, 0, sizeof(BITMAP));
  depth_vtables[color_depth].color_depth = color_depth;
  bitmap->w = bitmap->cr = width;
  bitmap->h = bitmap->cb = height;
  bitmap->vtable = &depth_vtables[color_depth];
  for (int y = 0; y < height; ++y) {
    bitmap->line[y] = _al_malloc(row);
    if (bitmap->line[y] == NULL) FuzzFault("out of memory for a row");
  }
  return bitmap;
}

void destroy_bitmap(BITMAP *bitmap) {
  if (bitmap == NULL) return;
  for (int y = 0; y < bitmap->h; ++y) _al_free(bitmap->line[y]);
  _al_free(bitmap);
}

void clear_bitmap(BITMAP *bitmap) {
  size_t row = (size_t)bitmap->w * (size_t)BYTES_PER_PIXEL(bitmap_color_depth(bitmap));
  for (int y = 0; y < bitmap->h; ++y) memset(bitmap->line[y], 0, row);
}

/* The conversion to the game's depth reads every pixel of the loaded picture. For a
 * paletted picture the library's conversion looks each of the 256 palette entries up in its
 * 6-bit scale table (_rgb_scale_6, 64 entries), whether a pixel uses the entry or not. */
BITMAP *_fixup_loaded_bitmap(BITMAP *bitmap, PALETTE palette, int depth) {
  int from = bitmap_color_depth(bitmap);
  BITMAP *converted = create_bitmap_ex(depth, bitmap->w, bitmap->h);
  if (converted == NULL) {
    destroy_bitmap(bitmap);
    return NULL;
  }
  if (from == 8) {
    if (palette == NULL) FuzzFault("a paletted picture converted without its palette");
    for (int i = 0; i < PAL_SIZE; ++i) {
      if (palette[i].r >= 64 || palette[i].g >= 64 || palette[i].b >= 64) {
        FuzzFault("a palette entry outside the 6-bit scale table");
      }
    }
  }
  int bytes = BYTES_PER_PIXEL(from);
  for (int y = 0; y < bitmap->h; ++y) {
    for (int x = 0; x < bitmap->w; ++x) {
      unsigned long value = 0;
      memcpy(&value, bitmap->line[y] + (size_t)x * (size_t)bytes, (size_t)bytes);
      if (from == 8) {
        const RGB *entry = &palette[value];
        value = (unsigned long)(entry->r << 11 | entry->g << 5 | entry->b);
      }
      ((unsigned short *)converted->line[y])[x] = (unsigned short)value;
    }
  }
  destroy_bitmap(bitmap);
  return converted;
}

void generate_332_palette(PALETTE palette) { memset(palette, 0, sizeof(PALETTE)); }

/* The library's own makeacol32 (inline.c) shifts the alpha, a signed char from the 32-bit
 * loader, left by 24: undefined in C for a negative alpha, done in two's complement by gcc
 * and clang, and harmless, as the loader keeps only the three colour bytes. The stand-in
 * computes the same bits without the undefined shift. */
int makeacol32(int r, int g, int b, int a) {
  return (int)((unsigned)a << 24 | (unsigned)r << 16 | (unsigned)g << 8 | (unsigned)b);
}

/* The MIDI player is a timer callback: the harness calls whatever it last installed. */
void (*fuzz_timer_proc)(void) = NULL;

int install_int_ex(void (*proc)(void), long speed) {
  if (speed <= 0) FuzzFault("a timer period of zero or less");
  fuzz_timer_proc = proc;
  return 0;
}

int install_int(void (*proc)(void), long speed) {
  return install_int_ex(proc, MSEC_TO_TIMER(speed));
}

void remove_int(void (*proc)(void)) {
  if (fuzz_timer_proc == proc) fuzz_timer_proc = NULL;
}

/* Nothing in the configuration: the player maps every program to itself. */
char **get_config_argv(const char *section, const char *name, int *argc) {
  (void)section;
  (void)name;
  *argc = 0;
  return NULL;
}

int uszprintf(char *buf, int size, const char *format, ...) {
  (void)format;
  if (size > 0) buf[0] = '\0';
  return 0;
}

char *uconvert(const char *s, int type, char *buf, int newtype, int size) {
  (void)type;
  (void)buf;
  (void)newtype;
  (void)size;
  return (char *)s;
}

void register_datafile_object(int id, void *(*load)(PACKFILE *f, long size),
                              void (*destroy)(void *data)) {
  (void)id;
  (void)load;
  (void)destroy;
}

static int error_number;
int *allegro_errno = &error_number;
char allegro_error[ALLEGRO_ERROR_SIZE];
char empty_string[] = {0, 0, 0};
volatile int retrace_count;
int _rgb_r_shift_15 = 10, _rgb_g_shift_15 = 5, _rgb_b_shift_15 = 0;
int _rgb_r_shift_16 = 11, _rgb_g_shift_16 = 5, _rgb_b_shift_16 = 0;
int _rgb_r_shift_24 = 16, _rgb_g_shift_24 = 8, _rgb_b_shift_24 = 0;
int _rgb_r_shift_32 = 16, _rgb_g_shift_32 = 8, _rgb_b_shift_32 = 0;
int _rgb_scale_5[32];
int _rgb_scale_6[64];
