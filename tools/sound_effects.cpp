// Synthesises the laser, hit and explosion sound effects as 16-bit mono WAV files.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "asset_math.h"
#include "assets.h"

namespace {

constexpr int kSampleRate = 44100;
// Peak levels after normalising. The shots: a stalled frame catches up several at one
// instant, and -6.5 dBFS keeps such a stack over the music's loudest bars below full scale.
// The rules play a collision at half the volume of a hit, so the explosion is written hotter;
// its starts stack too: two in one tick, and when rocks strike together three at once with
// two more still swelling, which at -5 dBFS stays below full scale over the music.
const double kShotPeak = std::pow(10.0, -6.5 / 20.0);
const double kExplosionPeak = std::pow(10.0, -5.0 / 20.0);

using Samples = std::vector<double>;

Samples silence(double seconds) {
  return Samples(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0);
}

double time_of(size_t i) { return static_cast<double>(i) / kSampleRate; }

// One-pole low-pass step; cutoff in Hz.
double low_pass(double state, double input, double cutoff) {
  const double k = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
  return state + k * (input - state);
}

double white_noise(Rng& rng) { return rng_range(rng, -1.0, 1.0); }

// Short raised-cosine ramps at both ends so the sound never starts or stops with a click.
void apply_end_fades(Samples& s, double fade_in, double fade_out) {
  const size_t in_len = static_cast<size_t>(fade_in * kSampleRate);
  const size_t out_len = static_cast<size_t>(fade_out * kSampleRate);
  for (size_t i = 0; i < in_len && i < s.size(); ++i) {
    s[i] *= 0.5 - 0.5 * std::cos(kPi * i / in_len);
  }
  for (size_t i = 0; i < out_len && i < s.size(); ++i) {
    s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / out_len);
  }
}

void normalise(Samples& s, double level) {
  double peak = 0.0;
  for (double v : s) peak = std::fmax(peak, std::fabs(v));
  if (peak <= 0.0) return;
  for (double& v : s) v *= level / peak;
}

bool save_wav(const Samples& s, const std::string& path) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "make_assets: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  std::vector<short> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<short>(std::lround(s[i] * 32767.0));
  const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  const bool closed = sf_close(file) == 0;
  if (written != static_cast<sf_count_t>(pcm.size()) || !closed) {
    std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool finish_and_save(Samples& s, double fade_out, double level, const std::string& path) {
  apply_end_fades(s, 0.002, fade_out);
  normalise(s, level);
  return save_wav(s, path);
}

// "Pew": a buzzy tone diving from a high whistle to a low buzz within a few hundredths of a second.
Samples laser_pew() {
  Samples s = silence(0.17);
  double phase = 0.0, octave_phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = time_of(i);
    const double freq = 260.0 + 1900.0 * std::exp(-t / 0.032);
    phase += 2.0 * kPi * freq / kSampleRate;
    octave_phase += 2.0 * kPi * freq * 1.5 / kSampleRate;
    const double buzz = std::tanh(3.0 * std::sin(phase)) + 0.3 * std::sin(octave_phase);
    s[i] = buzz * std::exp(-t / 0.055);
  }
  return s;
}

// Impact: a gritty, sample-held noise crack over a quickly falling low thump.
Samples hit_crunch() {
  Samples s = silence(0.24);
  Rng rng{0xC0FFEE12ull};
  double held = 0.0, thump_phase = 0.0, body = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = time_of(i);
    if (i % 4 == 0) held = white_noise(rng);
    body = low_pass(body, held, 2500.0);
    const double crack = (held - 0.6 * body) * std::exp(-t / 0.028);
    thump_phase += 2.0 * kPi * (48.0 + 150.0 * std::exp(-t / 0.025)) / kSampleRate;
    const double thump = std::sin(thump_phase) * std::exp(-t / 0.07);
    s[i] = std::tanh(2.4 * (0.8 * crack + 1.0 * thump));
  }
  return s;
}

// Explosion: a swell of darkening noise over a deep rumble. One collision often starts it
// two to four times within 150 ms, so it has no sharp front to repeat as a stutter: the
// attack rises over 70 ms and the body dies away slowly, so copies started a few dozen
// milliseconds apart sum into one larger swell. The rumble is noise, not a tone, so
// overlapping copies add up instead of beating against each other.
Samples explosion_boom() {
  constexpr double kAttack = 0.07;
  Samples s = silence(0.85);
  Rng rng{0xB00B1E5ull};
  double blast = 0.0, blast2 = 0.0, rumble = 0.0, rumble2 = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = time_of(i);
    const double noise = white_noise(rng);
    const double cutoff = 160.0 + 1900.0 * std::exp(-t / 0.16);
    blast = low_pass(blast, noise, cutoff);
    blast2 = low_pass(blast2, blast, cutoff);
    rumble = low_pass(rumble, noise, 110.0);
    rumble2 = low_pass(rumble2, rumble, 110.0);
    const double attack = t < kAttack ? 0.5 - 0.5 * std::cos(kPi * t / kAttack) : 1.0;
    const double body = 2.4 * blast2 * std::exp(-t / 0.20) + 12.0 * rumble2 * std::exp(-t / 0.30);
    s[i] = std::tanh(2.8 * attack * body);
  }
  return s;
}

}  // namespace

bool write_laser_sound(const std::string& path) {
  Samples s = laser_pew();
  return finish_and_save(s, 0.012, kShotPeak, path);
}

bool write_hit_sound(const std::string& path) {
  Samples s = hit_crunch();
  return finish_and_save(s, 0.02, kShotPeak, path);
}

bool write_explosion_sound(const std::string& path) {
  Samples s = explosion_boom();
  return finish_and_save(s, 0.08, kExplosionPeak, path);
}
