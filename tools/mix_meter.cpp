// mix_meter: measures the game's mix in a raw capture (16-bit, 44100 Hz, stereo), so the
// song's and the effects' levels can be set against each other and checked after a change.
//
//   mix_meter stats CAPTURE
//       clipped samples, sample peak, RMS, and the median of 1 s RMS windows (the music's
//       level: the effects, being short, move the median little)
//   mix_meter effect CAPTURE SOUND.wav MIN_SCORE
//       every start of SOUND (normalised cross-correlation at least MIN_SCORE), and for each
//       the loudest 50 ms RMS in its first 250 ms against the median 50 ms RMS of the second
//       before it; then the smallest and the median of those differences
//   mix_meter swell SOUND.wav MS...
//       SOUND started at each of the given times (ms) and summed, as one collision starts
//       the collision sound several times: its RMS envelope, and the largest step up in
//       its highs that a later start makes (a stutter is heard as such steps)
//   mix_meter seam CAPTURE FROM TO
//       the longest run of exact digital silence and the largest step between neighbouring
//       samples within [FROM, TO), and the largest step in the whole capture for comparison
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr size_t kMatchLength = 2048;  // 46 ms: enough to tell the effects from the music
constexpr size_t kShortWindow = 2205;  // 50 ms

struct Capture {
  std::vector<float> left;
  std::vector<float> right;
  std::vector<short> raw;  // interleaved, for exact clip and silence counts
};

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "mix_meter: %s\n", why.c_str());
  std::exit(2);
}

Capture ReadCapture(const char* path) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(kRate);
  info.channels = 2;
  info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  Capture c;
  c.raw.resize(static_cast<size_t>(info.frames) * 2);
  const sf_count_t got = sf_readf_short(file, c.raw.data(), info.frames);
  sf_close(file);
  c.raw.resize(static_cast<size_t>(got) * 2);
  c.left.resize(static_cast<size_t>(got));
  c.right.resize(static_cast<size_t>(got));
  for (size_t i = 0; i < c.left.size(); ++i) {
    c.left[i] = c.raw[2 * i] / 32768.0f;
    c.right[i] = c.raw[2 * i + 1] / 32768.0f;
  }
  return c;
}

std::vector<float> ReadSound(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  if (info.channels != 1) Die(std::string(path) + " is not mono");
  std::vector<float> samples(static_cast<size_t>(info.frames));
  samples.resize(static_cast<size_t>(sf_read_float(file, samples.data(), info.frames)));
  sf_close(file);
  return samples;
}

double Db(double amplitude) { return amplitude > 1e-6 ? 20.0 * std::log10(amplitude) : -120.0; }

// RMS of both channels together over [from, to).
double Rms(const Capture& c, size_t from, size_t to) {
  to = std::min(to, c.left.size());
  if (from >= to) return 0.0;
  double energy = 0.0;
  for (size_t i = from; i < to; ++i) energy += c.left[i] * c.left[i] + c.right[i] * c.right[i];
  return std::sqrt(energy / (2.0 * (to - from)));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void PrintStats(const Capture& c) {
  long clipped = 0;
  int peak = 0;
  for (short s : c.raw) {
    if (s >= 32767 || s <= -32767) ++clipped;
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  std::vector<double> seconds;
  for (size_t at = 0; at + 44100 <= c.left.size(); at += 44100) {
    seconds.push_back(Rms(c, at, at + 44100));
  }
  std::printf("length %.1f s\n", c.left.size() / kRate);
  std::printf("clipped %ld samples\n", clipped);
  std::printf("peak %.1f dBFS\n", Db(peak / 32768.0));
  std::printf("rms %.1f dBFS\n", Db(Rms(c, 0, c.left.size())));
  std::printf("music %.1f dBFS (median of 1 s windows)\n", Db(Median(seconds)));
}

// Differencing tilts the mix towards the highs, where an effect stands out of the music's
// bass and pads; left and right are summed so a panned effect keeps its shape.
std::vector<float> Emphasised(const std::vector<float>& left, const std::vector<float>& right) {
  std::vector<float> out(left.size());
  for (size_t i = 1; i < out.size(); ++i) {
    out[i] = (left[i] + (right.empty() ? 0.0f : right[i])) -
             (left[i - 1] + (right.empty() ? 0.0f : right[i - 1]));
  }
  return out;
}

void PrintEffect(const Capture& c, const std::vector<float>& sound, double min_score) {
  const std::vector<float> mix = Emphasised(c.left, c.right);
  // Matched on its brightest 46 ms: a sound that swells in has little to match at its start.
  std::vector<float> shape = Emphasised(sound, {});
  size_t lead_in = 0;
  if (shape.size() > kMatchLength) {
    double energy = 0.0, best = -1.0;
    for (size_t i = 0; i < kMatchLength; ++i) energy += shape[i] * shape[i];
    for (size_t at = 0; at + kMatchLength <= shape.size(); ++at) {
      if (energy > best) best = energy, lead_in = at;
      if (at + kMatchLength < shape.size()) {
        energy += shape[at + kMatchLength] * shape[at + kMatchLength] - shape[at] * shape[at];
      }
    }
    shape.assign(shape.begin() + lead_in, shape.begin() + lead_in + kMatchLength);
  }
  const size_t n = shape.size();
  if (mix.size() <= n) Die("the capture is shorter than the sound");
  double shape_energy = 0.0;
  for (float v : shape) shape_energy += v * v;

  std::vector<float> score(mix.size() - n, 0.0f);
  double window_energy = 0.0;
  for (size_t i = 0; i < n; ++i) window_energy += mix[i] * mix[i];
  for (size_t at = 0; at < score.size(); ++at) {
    float dot = 0.0f;
    for (size_t i = 0; i < n; ++i) dot += mix[at + i] * shape[i];
    if (window_energy > 1e-3 * shape_energy) {
      score[at] = static_cast<float>(dot / std::sqrt(shape_energy * window_energy));
    }
    window_energy += mix[at + n] * mix[at + n] - mix[at] * mix[at];
  }

  // A start is the best score within 20 ms either side.
  const size_t guard = static_cast<size_t>(0.02 * kRate);
  std::vector<double> lifts;
  for (size_t at = 0; at < score.size(); ++at) {
    if (score[at] < min_score) continue;
    const size_t lo = at > guard ? at - guard : 0;
    const size_t hi = std::min(score.size(), at + guard + 1);
    if (*std::max_element(score.begin() + lo, score.begin() + hi) != score[at]) continue;
    if (at < lead_in) continue;
    const size_t match_at = at;
    at -= lead_in;  // where the sound started
    double loudest = 0.0;
    for (size_t w = at; w + kShortWindow <= at + static_cast<size_t>(0.25 * kRate); w += 441) {
      loudest = std::max(loudest, Rms(c, w, w + kShortWindow));
    }
    std::vector<double> before;
    const size_t from = at > 44100 ? at - 44100 : 0;
    for (size_t w = from; w + kShortWindow + 2205 <= at; w += 441) {
      before.push_back(Rms(c, w, w + kShortWindow));
    }
    const double music = Median(before);
    std::printf("%8.3f s  score %.2f  effect %6.1f dBFS  music %6.1f dBFS  lift %5.1f dB\n",
                at / kRate, score[match_at], Db(loudest), Db(music), Db(loudest) - Db(music));
    lifts.push_back(Db(loudest) - Db(music));
    at = match_at + guard;
  }
  if (lifts.empty()) {
    std::printf("no starts found\n");
    return;
  }
  std::printf("starts %zu  smallest lift %.1f dB  median lift %.1f dB\n", lifts.size(),
              *std::min_element(lifts.begin(), lifts.end()), Median(lifts));
}

double HighsRms(const std::vector<double>& sum, size_t from, size_t to) {
  double energy = 0.0;
  for (size_t i = std::max<size_t>(from, 1); i < to && i < sum.size(); ++i) {
    energy += (sum[i] - sum[i - 1]) * (sum[i] - sum[i - 1]);
  }
  return std::sqrt(energy / std::max<size_t>(1, to - from));
}

void PrintSwell(const std::vector<float>& sound, const std::vector<double>& starts_ms) {
  std::vector<double> sum;
  for (double ms : starts_ms) {
    const size_t at = static_cast<size_t>(ms * kRate / 1000.0);
    if (sum.size() < at + sound.size()) sum.resize(at + sound.size(), 0.0);
    for (size_t i = 0; i < sound.size(); ++i) sum[at + i] += sound[i];
  }
  double peak = 0.0;
  for (double v : sum) peak = std::max(peak, std::fabs(v));
  std::printf("envelope (dB, 40 ms windows every 20 ms):");
  for (size_t w = 0; w + 1764 <= sum.size() && w < 0.5 * kRate; w += 882) {
    double energy = 0.0;
    for (size_t i = w; i < w + 1764; ++i) energy += sum[i] * sum[i];
    std::printf(" %.0f", Db(std::sqrt(energy / 1764)));
  }
  // A stutter is each later start arriving as a sudden step, heard in the highs: the level
  // of the highs in the 20 ms after a start against the 20 ms before it.
  double largest = -120.0;
  for (size_t k = 1; k < starts_ms.size(); ++k) {
    const size_t at = static_cast<size_t>(starts_ms[k] * kRate / 1000.0);
    if (starts_ms[k] == starts_ms[k - 1] || at < 882) continue;
    const double step = Db(HighsRms(sum, at + 88, at + 970)) - Db(HighsRms(sum, at - 882, at));
    largest = std::max(largest, step);
  }
  std::printf("\n");
  if (largest > -120.0) std::printf("largest step at a later start %.1f dB\n", largest);
  std::printf("sample peak %.1f dBFS\n", Db(peak));
}

// The largest step between neighbouring samples, either channel, in [from, to).
float LargestStep(const Capture& c, size_t from, size_t to) {
  float largest = 0.0f;
  for (size_t i = std::max<size_t>(from, 1); i < to && i < c.left.size(); ++i) {
    largest = std::max(
        {largest, std::fabs(c.left[i] - c.left[i - 1]), std::fabs(c.right[i] - c.right[i - 1])});
  }
  return largest;
}

void PrintSeam(const Capture& c, double from, double to) {
  const size_t frames = c.left.size();
  const size_t a = std::min(frames, static_cast<size_t>(std::max(0.0, from) * kRate));
  const size_t b = std::min(frames, static_cast<size_t>(std::max(0.0, to) * kRate));
  size_t run = 0, longest = 0;
  for (size_t i = a; i < b; ++i) {
    run = (c.raw[2 * i] == 0 && c.raw[2 * i + 1] == 0) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // A click is a step larger than the music's own sharpest fronts: compared with the same
  // length of capture everywhere else.
  std::vector<double> elsewhere;
  const size_t width = std::max<size_t>(1, b - a);
  for (size_t w = 0; w + width <= frames; w += width) {
    if (w + width > a && w < b) continue;
    elsewhere.push_back(LargestStep(c, w, w + width));
  }
  std::sort(elsewhere.begin(), elsewhere.end());
  std::printf("silence %.1f ms longest within %.1f-%.1f s\n", longest * 1000.0 / kRate, from, to);
  std::printf(
      "step %.1f dBFS largest within; elsewhere, in as long a stretch: median %.1f, "
      "90th percentile %.1f dBFS\n",
      Db(LargestStep(c, a, b)), Db(elsewhere.empty() ? 0.0 : Median(elsewhere)),
      Db(elsewhere.empty() ? 0.0 : elsewhere[elsewhere.size() * 9 / 10]));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "stats" && argc == 3) {
    PrintStats(ReadCapture(argv[2]));
  } else if (command == "effect" && argc == 5) {
    PrintEffect(ReadCapture(argv[2]), ReadSound(argv[3]), std::atof(argv[4]));
  } else if (command == "swell" && argc >= 4) {
    std::vector<double> starts;
    for (int i = 3; i < argc; ++i) starts.push_back(std::atof(argv[i]));
    PrintSwell(ReadSound(argv[2]), starts);
  } else if (command == "seam" && argc == 5) {
    PrintSeam(ReadCapture(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
  } else {
    Die("usage: mix_meter stats CAPTURE | effect CAPTURE SOUND.wav MIN_SCORE | seam CAPTURE FROM "
        "TO");
  }
  return 0;
}
