// fake_rawmidi: preloaded into the game, it makes ALSA report a raw MIDI port on card 0, the
// way a USB MIDI interface or a card with an MPU-401 does, and swallows what is written to
// it. Every byte the game sends to the port is appended to $FAKE_RAWMIDI_LOG, so a test can
// see whether the music went to the port instead of being heard.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Opaque to its callers, so any distinct address serves as the open port.
char fake_port;
char fake_info[64];

void Record(const void* bytes, size_t size) {
  const char* path = std::getenv("FAKE_RAWMIDI_LOG");
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  if (write(fd, bytes, size) < 0) {
    // Nothing to tell: the test sees a log shorter than what was sent.
  }
  close(fd);
}

}  // namespace

extern "C" {

int snd_rawmidi_open(snd_rawmidi_t** in_rmidi, snd_rawmidi_t** out_rmidi, const char*, int) {
  if (in_rmidi != nullptr) *in_rmidi = reinterpret_cast<snd_rawmidi_t*>(&fake_port);
  if (out_rmidi != nullptr) *out_rmidi = reinterpret_cast<snd_rawmidi_t*>(&fake_port);
  return 0;
}

int snd_rawmidi_close(snd_rawmidi_t*) { return 0; }
int snd_rawmidi_nonblock(snd_rawmidi_t*, int) { return 0; }
int snd_rawmidi_drain(snd_rawmidi_t*) { return 0; }

int snd_rawmidi_info_malloc(snd_rawmidi_info_t** ptr) {
  *ptr = reinterpret_cast<snd_rawmidi_info_t*>(fake_info);
  return 0;
}

int snd_rawmidi_info(snd_rawmidi_t*, snd_rawmidi_info_t*) { return 0; }
const char* snd_rawmidi_info_get_name(const snd_rawmidi_info_t*) { return "Fake MIDI port"; }

// As ALSA does, a write that succeeds returns the number of bytes taken.
ssize_t snd_rawmidi_write(snd_rawmidi_t*, const void* buffer, size_t size) {
  Record(buffer, size);
  return static_cast<ssize_t>(size);
}

}  // extern "C"
