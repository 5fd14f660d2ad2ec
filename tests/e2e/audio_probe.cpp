// audio_probe: measures what the game played into a raw capture (16-bit, 44100 Hz, stereo).
//
//   audio_probe levels CAPTURE WINDOW
//       one line per WINDOW seconds: "START_SECONDS LEVEL_DBFS" (RMS; digital silence -120)
//   audio_probe match CAPTURE SOUND.wav FROM TO
//       "SCORE SECONDS": where in [FROM, TO) the sound best matches the capture, and how well
//       (normalised cross-correlation, 0 none - 1 exact). A sampled effect is mixed in
//       unchanged but for volume and pan, so it stands out this way even over music.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
// The first 46 ms of an effect: the laser's bright opening sweep, over before the next shot
// (every 90 ms while Space is held) starts on top of its tail.
constexpr size_t kMatchLength = 2048;

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "audio_probe: %s\n", why.c_str());
  std::exit(2);
}

// Left and right summed: a panned effect keeps its shape in the sum.
std::vector<float> ReadCapture(const char* path) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(kRate);
  info.channels = 2;
  info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
  const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  std::vector<float> mono(static_cast<size_t>(got));
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = frames[2 * i] + frames[2 * i + 1];
  return mono;
}

std::vector<float> ReadSound(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  if (info.channels != 1 || info.samplerate != static_cast<int>(kRate)) {
    Die(std::string(path) + " is not a mono 44100 Hz sound");
  }
  std::vector<float> samples(static_cast<size_t>(info.frames));
  samples.resize(static_cast<size_t>(sf_read_float(file, samples.data(), info.frames)));
  sf_close(file);
  return samples;
}

size_t FrameAt(double seconds, size_t limit) {
  return std::min(limit, static_cast<size_t>(std::max(0.0, seconds) * kRate));
}

void PrintLevels(const std::vector<float>& capture, double window) {
  const size_t width = std::max<size_t>(1, static_cast<size_t>(window * kRate));
  for (size_t start = 0; start + width <= capture.size(); start += width) {
    double energy = 0;
    for (size_t i = start; i < start + width; ++i) energy += capture[i] * capture[i];
    // The sum of two full-scale channels peaks at 2.
    const double rms = std::sqrt(energy / width) / 2.0;
    const double level = rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0;
    std::printf("%.3f %.1f\n", start / kRate, level);
  }
}

// The music's energy lies low (bass, pads); differencing tilts both signals towards the
// highs, where an effect stands out of it. Measured: it doubles the laser's lead.
void Emphasise(std::vector<float>& samples) {
  for (size_t i = samples.size(); i-- > 1;) samples[i] -= samples[i - 1];
}

void PrintBestMatch(std::vector<float> capture, std::vector<float> sound, double from, double to) {
  Emphasise(capture);
  Emphasise(sound);
  if (sound.size() > kMatchLength) sound.resize(kMatchLength);
  const size_t n = sound.size();
  double sound_energy = 0;
  for (float v : sound) sound_energy += v * v;
  if (sound_energy <= 0) Die("the sound is silent");

  const size_t first = FrameAt(from, capture.size());
  const size_t last =
      capture.size() < n ? 0 : std::min(FrameAt(to, capture.size()), capture.size() - n);
  double best = 0;
  size_t best_at = first;
  double window_energy = 0;
  for (size_t i = first; i < first + n && i < capture.size(); ++i)
    window_energy += capture[i] * capture[i];
  for (size_t at = first; at < last; ++at) {
    float dot = 0;
    for (size_t i = 0; i < n; ++i) dot += capture[at + i] * sound[i];
    // Near-silent stretches would divide by almost nothing and score noise as a match.
    if (window_energy > 1e-3 * sound_energy) {
      const double score = dot / std::sqrt(sound_energy * window_energy);
      if (score > best) {
        best = score;
        best_at = at;
      }
    }
    window_energy += capture[at + n] * capture[at + n] - capture[at] * capture[at];
  }
  std::printf("%.3f %.3f\n", best, best_at / kRate);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "levels" && argc == 4) {
    PrintLevels(ReadCapture(argv[2]), std::atof(argv[3]));
  } else if (command == "match" && argc == 6) {
    PrintBestMatch(ReadCapture(argv[2]), ReadSound(argv[3]), std::atof(argv[4]),
                   std::atof(argv[5]));
  } else {
    Die("usage: audio_probe levels CAPTURE WINDOW | match CAPTURE SOUND.wav FROM TO");
  }
  return 0;
}
