// song_watch: preloaded into the game, it tells a test where the song stands: every 20 ms it
// writes the library's song position (midi_pos, in beats; negative while no song plays) to
// the file SONG_WATCH_FILE names, as one line, replaced whole so that a reader never sees half
// of one. The game's own code is untouched: the position is read from the library.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kEveryMs = 20;

void Watch(std::string path) {
  const std::string part = path + ".part";
  const volatile long* position = nullptr;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEveryMs));
    // The library is loaded before any constructor runs, but look it up lazily all the same.
    if (position == nullptr) {
      position = static_cast<const volatile long*>(dlsym(RTLD_DEFAULT, "midi_pos"));
      if (position == nullptr) continue;
    }
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%ld\n", *position);
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    const bool whole = write(fd, line, static_cast<size_t>(length)) == length;
    close(fd);
    if (whole) rename(part.c_str(), path.c_str());
  }
}

__attribute__((constructor)) void StartWatching() {
  const char* path = std::getenv("SONG_WATCH_FILE");
  if (path == nullptr || *path == '\0') return;
  std::thread(Watch, std::string(path)).detach();
}

}  // namespace
