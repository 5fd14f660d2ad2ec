// asset_reading: a read-only library file over bytes in memory, and the three loaders on it.
// Loading what was checked, rather than opening the file again, leaves no moment in which
// the file could change between the check and the load.
#include "assets/asset_reading.h"

#include <cstring>

namespace {

struct MemoryFile {
  const FileBytes* bytes;
  size_t at;
};

MemoryFile& Of(void* userdata) { return *static_cast<MemoryFile*>(userdata); }

int Close(void*) { return 0; }

int GetByte(void* userdata) {
  MemoryFile& file = Of(userdata);
  return file.at < file.bytes->size() ? (*file.bytes)[file.at++] : EOF;
}

int UngetByte(int c, void* userdata) {
  MemoryFile& file = Of(userdata);
  if (file.at == 0 || c == EOF) return EOF;
  --file.at;
  return c;
}

long Read(void* to, long count, void* userdata) {
  MemoryFile& file = Of(userdata);
  if (count <= 0) return 0;
  const size_t left = file.bytes->size() - file.at;
  const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
  if (n > 0) std::memcpy(to, file.bytes->data() + file.at, n);
  file.at += n;
  return static_cast<long>(n);
}

int PutByte(int, void*) { return EOF; }

long Write(const void*, long, void*) { return 0; }

// Seeks forward from the current place, as the library's own files do.
int Seek(void* userdata, int offset) {
  MemoryFile& file = Of(userdata);
  if (offset < 0) return -1;
  const size_t left = file.bytes->size() - file.at;
  file.at += static_cast<size_t>(offset) < left ? static_cast<size_t>(offset) : left;
  return 0;
}

int AtEnd(void* userdata) {
  const MemoryFile& file = Of(userdata);
  return file.at >= file.bytes->size();
}

int Error(void*) { return 0; }

PACKFILE_VTABLE memory_vtable = {Close, GetByte, UngetByte, Read, PutByte,
                                 Write, Seek,    AtEnd,     Error};

// Runs a loader on a library file over the bytes.
template <typename Loader>
auto WithFile(const FileBytes& bytes, Loader load) -> decltype(load(nullptr)) {
  MemoryFile file{&bytes, 0};
  PACKFILE* packfile = pack_fopen_vtable(&memory_vtable, &file);
  if (packfile == nullptr) return nullptr;
  auto loaded = load(packfile);
  pack_fclose(packfile);
  return loaded;
}

}  // namespace

BITMAP* ReadBitmap(const FileBytes& bytes) {
  return WithFile(bytes, [](PACKFILE* file) {
    PALETTE palette;
    std::memset(palette, 0, sizeof palette);
    return load_bmp_pf(file, palette);
  });
}

SAMPLE* ReadWave(const FileBytes& bytes) {
  return WithFile(bytes, [](PACKFILE* file) { return load_wav_pf(file); });
}

MIDI* ReadSong(const FileBytes& bytes) {
  return WithFile(bytes, [](PACKFILE* file) { return load_midi_pf(file); });
}
