// bitmap_fuzz: any bytes through the game's picture check, and what it accepts through the
// library's loader as the game calls it. Besides the sanitizers' faults it holds the loader
// to the check's promise: the picture is made of the file's bytes alone (loading the file
// with other bytes after its end gives the same picture), and it takes memory in proportion
// to the file.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cstring>

#include "assets/asset_checks.h"
#include "assets/asset_reading.h"
#include "tests/fuzz/library_support.h"

namespace {

// A converted picture is two bytes a pixel; one bit a pixel in the file at the most.
constexpr size_t PIXELS_A_FILE_BYTE = 8 * 2;

bool SamePicture(BITMAP* a, BITMAP* b) {
  if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
    return false;
  }
  const size_t row = static_cast<size_t>(a->w) * BYTES_PER_PIXEL(bitmap_color_depth(a));
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], row) != 0) return false;
  }
  return true;
}

BITMAP* ReadWithTail(FileBytes bytes, std::uint8_t tail) {
  bytes.insert(bytes.end(), 16, tail);
  return ReadBitmap(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const FileBytes bytes(data, data + size);
  if (BitmapProblem(bytes) != nullptr) return 0;
  fuzz_largest_allocation = 0;
  BITMAP* picture = ReadBitmap(bytes);
  if (picture == nullptr) FuzzFault("the loader refused a picture the check accepted");
  if (fuzz_largest_allocation > PIXELS_A_FILE_BYTE * size + FUZZ_FIXED_BLOCKS) {
    FuzzFault("an allocation out of proportion to the file");
  }
  for (std::uint8_t tail : {0x00, 0xFF}) {
    BITMAP* again = ReadWithTail(bytes, tail);
    if (again == nullptr || !SamePicture(picture, again)) {
      FuzzFault("the picture depends on bytes past the end of the file");
    }
    destroy_bitmap(again);
  }
  destroy_bitmap(picture);
  return 0;
}
