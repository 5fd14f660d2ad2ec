// audio_probe: measures what the game played, in a raw capture (16-bit, 44100 Hz, stereo) or a
// WAV recording (16-bit stereo at any rate).
//
//   audio_probe levels CAPTURE WINDOW
//       one line per WINDOW seconds: "START_SECONDS LEVEL_DBFS" (RMS; digital silence -120)
//   audio_probe match CAPTURE SOUND.wav FROM TO
//       "SCORE SECONDS": where in [FROM, TO) the sound best matches the capture, and how well
//       (normalised cross-correlation, 0 none - 1 exact). A sampled effect is mixed in
//       unchanged but for volume and pan, so it stands out this way even over music.
//   audio_probe span CAPTURE
//       "FIRST LAST": the seconds of the first and the last sample that is not digital silence
//       ("none" when all is silence)
//   audio_probe stream CAPTURE FROM TO
//       what a listener got in [FROM, TO) of a real-time recording, one "NAME VALUE" a line:
//       dropouts (runs of exact digital silence of 4 ms or more) with their total and longest
//       length, clipped samples, and peak, RMS and median half-second RMS in dBFS; then a
//       "dropout SECONDS MILLISECONDS" line for each of the first few dropouts and a
//       "clipped_at SECONDS" line for each of the first few frames that clipped.
//   audio_probe effects CAPTURE SOUND.wav FROM TO MIN_SCORE
//       every impact in [FROM, TO) where the sound matches at MIN_SCORE or better, one a line:
//       "SECONDS STARTS SCORE PEAK_DBFS MUSIC_RMS_DBFS MUSIC_PEAK_DBFS": how many starts of
//       the sound make it up, their summed peak in the mix, and the level of the rest of the
//       mix in the half-second around it.
//       Then "summary COUNT MEDIAN_OVER_RMS MIN_OVER_RMS MEDIAN_OVER_PEAK" (dB).
//
// A SOUND.wav must be mono, at the capture's rate.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kRawRate = 44100.0;
// The first 46 ms of an effect: the laser's bright opening sweep, over before the next shot
// (every 90 ms while Space is held) starts on top of its tail.
constexpr size_t kMatchLength = 2048;
// A player hears a gap of a few milliseconds as a click; shorter runs of exact zeros also
// occur where a quiet wave crosses zero.
constexpr double kDropoutSeconds = 0.004;
constexpr int kDropoutsListed = 20;
// Two matches of one effect closer than this are one start (shots leave every 90 ms).
constexpr double kEffectSpacingSeconds = 0.04;
constexpr double kAroundSeconds = 0.5;
// Where an effect's level is fitted: long enough for a soft attack, short of the next start
// piling on.
constexpr double kFitSeconds = 0.25;
// How far from where its opening matched best a start may be moved to fit the whole window.
constexpr double kAlignSeconds = 0.002;
// Starts closer than this are one impact: shorter than the shots' cadence of 90 ms, longer
// than a collision's second start a tick or two after the first.
constexpr double kImpactGapSeconds = 0.06;
constexpr int kFindPasses = 3;

struct Capture {
  double rate = kRawRate;
  std::vector<short> frames;  // left, right, left, right, ...
  size_t Count() const { return frames.size() / 2; }
};

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "audio_probe: %s\n", why.c_str());
  std::exit(2);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A WAV still being recorded reads too: its header may claim no data yet, and the library
// then takes the length of the file.
Capture ReadCapture(const char* path) {
  SF_INFO info{};
  if (!EndsWith(path, ".wav")) {
    info.samplerate = static_cast<int>(kRawRate);
    info.channels = 2;
    info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  }
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  if (info.channels != 2) Die(std::string(path) + " is not a stereo recording");
  Capture capture;
  capture.rate = info.samplerate;
  capture.frames.resize(static_cast<size_t>(info.frames) * 2);
  const sf_count_t got = sf_readf_short(file, capture.frames.data(), info.frames);
  capture.frames.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * 2);
  sf_close(file);
  return capture;
}

// Left and right summed (full scale 2): a panned effect keeps its shape in the sum.
std::vector<float> Mono(const Capture& capture) {
  std::vector<float> mono(capture.Count());
  for (size_t i = 0; i < mono.size(); ++i) {
    mono[i] = (capture.frames[2 * i] + capture.frames[2 * i + 1]) / 32768.0f;
  }
  return mono;
}

std::vector<float> ReadSound(const char* path, double rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) Die(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
  if (info.channels != 1 || info.samplerate != static_cast<int>(rate)) {
    Die(std::string(path) + " is not a mono sound at " + std::to_string(static_cast<int>(rate)) +
        " Hz");
  }
  std::vector<float> samples(static_cast<size_t>(info.frames));
  samples.resize(static_cast<size_t>(sf_read_float(file, samples.data(), info.frames)));
  sf_close(file);
  return samples;
}

size_t FrameAt(double seconds, double rate, size_t limit) {
  return std::min(limit, static_cast<size_t>(std::max(0.0, seconds) * rate));
}

// An amplitude where full scale is 1, in dBFS; digital silence reads -120.
double Dbfs(double amplitude) { return amplitude > 1e-6 ? 20.0 * std::log10(amplitude) : -120.0; }

double Median(std::vector<double> values) {
  if (values.empty()) return -120.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintLevels(const Capture& capture, double window) {
  const std::vector<float> mono = Mono(capture);
  const size_t width = std::max<size_t>(1, static_cast<size_t>(window * capture.rate));
  for (size_t start = 0; start + width <= mono.size(); start += width) {
    double energy = 0;
    for (size_t i = start; i < start + width; ++i) energy += mono[i] * mono[i];
    std::printf("%.3f %.1f\n", start / capture.rate, Dbfs(std::sqrt(energy / width) / 2.0));
  }
}

void PrintSpan(const Capture& capture) {
  const auto& f = capture.frames;
  size_t first = 0, last = capture.Count();
  while (first < last && f[2 * first] == 0 && f[2 * first + 1] == 0) first++;
  while (last > first && f[2 * last - 2] == 0 && f[2 * last - 1] == 0) last--;
  if (first == last) {
    std::printf("none\n");
  } else {
    std::printf("%.4f %.4f\n", first / capture.rate, last / capture.rate);
  }
}

void PrintStream(const Capture& capture, double from, double to) {
  const size_t first = FrameAt(from, capture.rate, capture.Count());
  const size_t last = std::max(first, FrameAt(to, capture.rate, capture.Count()));
  const size_t shortest = static_cast<size_t>(kDropoutSeconds * capture.rate);
  std::vector<std::pair<size_t, size_t>> dropouts;  // start, length in frames
  size_t silent_total = 0, longest = 0, clipped = 0, run = 0;
  std::vector<size_t> clipped_frames;
  int peak = 0;
  double energy = 0;
  // Runs are closed one frame past the window, so a run touching its end still counts.
  for (size_t i = first; i <= last; ++i) {
    const bool silent = i < last && capture.frames[2 * i] == 0 && capture.frames[2 * i + 1] == 0;
    if (silent) {
      run++;
    } else {
      if (run >= shortest) {
        dropouts.push_back({i - run, run});
        silent_total += run;
        longest = std::max(longest, run);
      }
      run = 0;
    }
    if (i == last) break;
    for (int c = 0; c < 2; ++c) {
      const int s = capture.frames[2 * i + c];
      const int magnitude = std::abs(s);
      if (magnitude >= 32767) {
        clipped++;
        const bool listed = !clipped_frames.empty() && clipped_frames.back() == i;
        if (!listed && clipped_frames.size() < kDropoutsListed) clipped_frames.push_back(i);
      }
      peak = std::max(peak, magnitude);
      energy += static_cast<double>(s) * s;
    }
  }
  // The music's own level: effects and quiet bars move single windows, not the median.
  std::vector<double> windows;
  const size_t width = static_cast<size_t>(0.5 * capture.rate);
  for (size_t start = first; start + width <= last; start += width) {
    double e = 0;
    for (size_t i = 2 * start; i < 2 * (start + width); ++i) {
      e += static_cast<double>(capture.frames[i]) * capture.frames[i];
    }
    windows.push_back(Dbfs(std::sqrt(e / (2.0 * width)) / 32768.0));
  }
  const double ms = 1000.0 / capture.rate;
  const size_t samples = 2 * (last - first);
  std::printf("seconds %.2f\n", (last - first) / capture.rate);
  std::printf("dropouts %zu\n", dropouts.size());
  std::printf("dropout_ms_total %.1f\n", silent_total * ms);
  std::printf("dropout_ms_longest %.1f\n", longest * ms);
  std::printf("clipped %zu\n", clipped);
  std::printf("peak_dbfs %.1f\n", Dbfs(peak / 32768.0));
  std::printf("rms_dbfs %.1f\n", Dbfs(samples ? std::sqrt(energy / samples) / 32768.0 : 0));
  std::printf("median_rms_dbfs %.1f\n", Median(windows));
  for (size_t k = 0; k < dropouts.size() && k < kDropoutsListed; ++k) {
    std::printf("dropout %.3f %.1f\n", dropouts[k].first / capture.rate, dropouts[k].second * ms);
  }
  // Where the mix ran out of headroom, to be matched with the effects found there.
  for (size_t frame : clipped_frames) std::printf("clipped_at %.3f\n", frame / capture.rate);
}

// The music's energy lies low (bass, pads); differencing tilts both signals towards the
// highs, where an effect stands out of it. Measured: it doubles the laser's lead.
void Emphasise(std::vector<float>& samples) {
  for (size_t i = samples.size(); i-- > 1;) samples[i] -= samples[i - 1];
}

// Normalised cross-correlation of the sound's opening with the capture at every offset in
// [from, to), both emphasised; 0 where the capture is too quiet to score.
std::vector<float> MatchScores(std::vector<float> capture, std::vector<float> sound, size_t first,
                               size_t last_wanted) {
  Emphasise(capture);
  Emphasise(sound);
  if (sound.size() > kMatchLength) sound.resize(kMatchLength);
  const size_t n = sound.size();
  double sound_energy = 0;
  for (float v : sound) sound_energy += v * v;
  if (sound_energy <= 0) Die("the sound is silent");

  const size_t last = capture.size() < n ? 0 : std::min(last_wanted, capture.size() - n);
  std::vector<float> scores(last > first ? last - first : 0, 0.0f);
  double window_energy = 0;
  for (size_t i = first; i < first + n && i < capture.size(); ++i)
    window_energy += capture[i] * capture[i];
  for (size_t at = first; at < last; ++at) {
    float dot = 0;
    for (size_t i = 0; i < n; ++i) dot += capture[at + i] * sound[i];
    // Near-silent stretches would divide by almost nothing and score noise as a match.
    if (window_energy > 1e-3 * sound_energy) {
      scores[at - first] = static_cast<float>(dot / std::sqrt(sound_energy * window_energy));
    }
    window_energy += capture[at + n] * capture[at + n] - capture[at] * capture[at];
  }
  return scores;
}

void PrintBestMatch(const Capture& capture, const char* sound_path, double from, double to) {
  const std::vector<float> mono = Mono(capture);
  const size_t first = FrameAt(from, capture.rate, mono.size());
  const std::vector<float> scores = MatchScores(mono, ReadSound(sound_path, capture.rate), first,
                                                FrameAt(to, capture.rate, mono.size()));
  double best = 0;
  size_t best_at = first;
  for (size_t k = 0; k < scores.size(); ++k) {
    if (scores[k] > best) {
      best = scores[k];
      best_at = first + k;
    }
  }
  std::printf("%.3f %.3f\n", best, best_at / capture.rate);
}

struct Start {
  size_t at;
  float score;
  double gain;
};

// The least-squares gain of the sound at `at` over the fit window.
double FitGain(const std::vector<float>& mono, const std::vector<float>& sound, size_t at,
               size_t fit, double fit_energy) {
  const size_t end = std::min(mono.size(), at + fit);
  double dot = 0;
  for (size_t i = at; i < end; ++i) dot += mono[i] * sound[i - at];
  return dot / fit_energy;
}

// Where the whole fit window lines up best near a start found on the sound's opening. A soft
// opening under loud music is found only to within a few samples, and a noisy sound no longer
// matches itself one sample off: the gain would come out low.
size_t Align(const std::vector<float>& mono, const std::vector<float>& sound, size_t at, size_t fit,
             size_t reach) {
  size_t best_at = at;
  double best = -1;
  for (size_t a = at > reach ? at - reach : 0; a <= at + reach && a + fit <= mono.size(); ++a) {
    double dot = 0;
    for (size_t i = 0; i < fit; ++i) dot += mono[a + i] * sound[i];
    if (dot > best) {
      best = dot;
      best_at = a;
    }
  }
  return best_at;
}

// Each impact: the starts of the sound found in the mix, each with its least-squares gain,
// and starts closer together than a shot's cadence taken as one impact, as a player hears a
// collision that the rules start twice. Its level is the peak of its starts summed; what
// remains of the mix around it once every start is taken out is the music (and any other
// effect).
void PrintEffects(const Capture& capture, const char* sound_path, double from, double to,
                  double min_score) {
  const std::vector<float> mono = Mono(capture);
  const std::vector<float> sound = ReadSound(sound_path, capture.rate);
  const size_t first = FrameAt(from, capture.rate, mono.size());
  const size_t spacing = static_cast<size_t>(kEffectSpacingSeconds * capture.rate);
  const size_t fit = std::min(sound.size(), static_cast<size_t>(kFitSeconds * capture.rate));
  const size_t reach = static_cast<size_t>(kAlignSeconds * capture.rate);
  const size_t impact_gap = static_cast<size_t>(kImpactGapSeconds * capture.rate);
  const size_t half_around = static_cast<size_t>(kAroundSeconds / 2 * capture.rate);
  double fit_energy = 0;
  for (size_t i = 0; i < fit; ++i) fit_energy += sound[i] * sound[i];

  // Each pass looks for the sound again in what the passes before left, so that a start
  // lying under another (a collision's second start a tick later) is found once the first
  // is taken out.
  std::vector<Start> starts;
  std::vector<float> rest = mono;
  for (int pass = 0; pass < kFindPasses; ++pass) {
    const std::vector<float> scores =
        MatchScores(rest, sound, first, FrameAt(to, capture.rate, mono.size()));
    std::vector<Start> found;
    for (size_t k = 0; k < scores.size(); ++k) {
      if (scores[k] < min_score) continue;
      const size_t lo = k > spacing ? k - spacing : 0;
      const size_t hi = std::min(scores.size(), k + spacing + 1);
      if (*std::max_element(scores.begin() + lo, scores.begin() + hi) > scores[k]) continue;
      const size_t at = Align(rest, sound, first + k, fit, reach);
      const bool known = std::any_of(starts.begin(), starts.end(), [&](const Start& s) {
        return (s.at > at ? s.at - at : at - s.at) <= reach;
      });
      if (!known) found.push_back({at, scores[k], FitGain(rest, sound, at, fit, fit_energy)});
    }
    if (found.empty()) break;
    for (const Start& s : found) {
      for (size_t i = s.at; i < rest.size() && i - s.at < sound.size(); ++i)
        rest[i] -= static_cast<float>(s.gain * sound[i - s.at]);
    }
    starts.insert(starts.end(), found.begin(), found.end());
  }
  std::sort(starts.begin(), starts.end(),
            [](const Start& a, const Start& b) { return a.at < b.at; });

  std::vector<double> over_rms, over_peak;
  for (size_t b = 0; b < starts.size();) {
    size_t e = b + 1;
    while (e < starts.size() && starts[e].at - starts[e - 1].at < impact_gap) ++e;
    const size_t at = starts[b].at;
    const size_t span_end = std::min(mono.size(), starts[e - 1].at + sound.size());
    double effect_peak = 0;
    float score = 0;
    for (size_t i = at; i < span_end; ++i) {
      double v = 0;
      for (size_t j = b; j < e; ++j) {
        if (i >= starts[j].at && i - starts[j].at < sound.size())
          v += starts[j].gain * sound[i - starts[j].at];
      }
      effect_peak = std::max(effect_peak, std::fabs(v));
    }
    for (size_t j = b; j < e; ++j) score = std::max(score, starts[j].score);
    const size_t around_from = at > half_around ? at - half_around : 0;
    const size_t around_to = std::min(rest.size(), at + half_around);
    double energy = 0, music_peak = 0;
    for (size_t i = around_from; i < around_to; ++i) {
      energy += rest[i] * rest[i];
      music_peak = std::max(music_peak, static_cast<double>(std::fabs(rest[i])));
    }
    // The mono sum reaches 2 at full scale.
    const double effect_db = Dbfs(effect_peak / 2);
    const double music_rms_db =
        Dbfs(std::sqrt(energy / std::max<size_t>(1, around_to - around_from)) / 2);
    const double music_peak_db = Dbfs(music_peak / 2);
    std::printf("%.3f %zu %.3f %.1f %.1f %.1f\n", at / capture.rate, e - b, score, effect_db,
                music_rms_db, music_peak_db);
    over_rms.push_back(effect_db - music_rms_db);
    over_peak.push_back(effect_db - music_peak_db);
    b = e;
  }
  std::printf("summary %zu %.1f %.1f %.1f\n", over_rms.size(), Median(over_rms),
              over_rms.empty() ? -120.0 : *std::min_element(over_rms.begin(), over_rms.end()),
              Median(over_peak));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "levels" && argc == 4) {
    PrintLevels(ReadCapture(argv[2]), std::atof(argv[3]));
  } else if (command == "match" && argc == 6) {
    PrintBestMatch(ReadCapture(argv[2]), argv[3], std::atof(argv[4]), std::atof(argv[5]));
  } else if (command == "span" && argc == 3) {
    PrintSpan(ReadCapture(argv[2]));
  } else if (command == "stream" && argc == 5) {
    PrintStream(ReadCapture(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
  } else if (command == "effects" && argc == 7) {
    PrintEffects(ReadCapture(argv[2]), argv[3], std::atof(argv[4]), std::atof(argv[5]),
                 std::atof(argv[6]));
  } else {
    Die("usage: audio_probe levels CAPTURE WINDOW | match CAPTURE SOUND.wav FROM TO |"
        " span CAPTURE | stream CAPTURE FROM TO | effects CAPTURE SOUND.wav FROM TO MIN_SCORE");
  }
  return 0;
}
