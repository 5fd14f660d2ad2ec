// wave_fuzz: any bytes through the game's sound check, and what it accepts through the
// library's loader as the game calls it. Besides the sanitizers' faults (a leaked sample
// among them) it holds the loader to the check's promise: the sample loads, and it takes
// no more memory than the file has sample bytes.
#include <allegro.h>

#include "assets/asset_checks.h"
#include "assets/asset_reading.h"
#include "tests/fuzz/library_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const FileBytes bytes(data, data + size);
  if (WaveProblem(bytes) != nullptr) return 0;
  fuzz_largest_allocation = 0;
  SAMPLE* sample = ReadWave(bytes);
  if (sample == nullptr) FuzzFault("the loader refused a sound the check accepted");
  // An odd number of bytes of 8-bit stereo is rounded up to a whole pair.
  if (fuzz_largest_allocation > size + 1 + FUZZ_FIXED_BLOCKS) {
    FuzzFault("an allocation larger than the file");
  }
  destroy_sample(sample);
  return 0;
}
