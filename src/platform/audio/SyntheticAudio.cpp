/*
 * Noise and tones are first built as doubles at whatever amplitude falls out, then a single gain,
 * measured over the whole signal, brings them to the asked RMS level as 16-bit samples. Because
 * that gain depends on the whole signal, a longer run is not simply a shorter one continued.
 */
#include "platform/audio/SyntheticAudio.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

std::vector<int16_t> Scaled(const std::vector<double>& signal, double dbfs) {
  double energy = 0;
  for (double x : signal) {
    energy += x * x;
  }
  const double rms = signal.empty() ? 0 : std::sqrt(energy / static_cast<double>(signal.size()));
  // A sine of RMS 0.7071 asked for at -20 dBFS has a target RMS of 3276.8, so a gain of about
  // 4634. Silence has no RMS to divide by: its gain is 0 and it stays silent.
  const double gain = rms > 0 ? 32768.0 * std::pow(10.0, dbfs / 20) / rms : 0;
  std::vector<int16_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    // Peaks clipped here leave the result somewhat quieter than asked.
    out[i] = static_cast<int16_t>(std::clamp(std::lround(signal[i] * gain), -32768L, 32767L));
  }
  return out;
}

size_t Count(double seconds) {
  // A fraction of a sample is dropped, and a negative length counts as none.
  return static_cast<size_t>(std::max(0.0, seconds) * AudioFormat::kSampleRate);
}

}  // namespace

std::vector<int16_t> SyntheticAudio::MakeNoise(Noise colour, double seconds, double dbfs,
                                               uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0, 1);
  std::vector<double> signal(Count(seconds));
  // Pink by a sum of first-order sections (a close fit to 1/f over the audible range), brown by a
  // slowly leaking integral (1/f² above a few hertz).
  double p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
  double brown = 0;
  for (double& x : signal) {
    const double w = white(random);
    switch (colour) {
      case Noise::White:
        x = w;
        break;
      case Noise::Pink:
        p0 = 0.99886 * p0 + w * 0.0555179;
        p1 = 0.99332 * p1 + w * 0.0750759;
        p2 = 0.96900 * p2 + w * 0.1538520;
        p3 = 0.86650 * p3 + w * 0.3104856;
        p4 = 0.55000 * p4 + w * 0.5329522;
        p5 = -0.7616 * p5 - w * 0.0168980;
        x = p0 + p1 + p2 + p3 + p4 + p5 + p6 + w * 0.5362;
        // Set after the sum, so that p6 adds the previous sample's white value to x.
        p6 = w * 0.115926;
        break;
      case Noise::Brown:
        // The leak keeps the sum from wandering without bound; the factor 0.02 cancels out in
        // Scaled.
        brown = 0.9995 * brown + w * 0.02;
        x = brown;
        break;
    }
  }
  return Scaled(signal, dbfs);
}

std::vector<int16_t> SyntheticAudio::Tones(const std::vector<double>& hertz, double seconds,
                                           double dbfs) {
  std::vector<double> signal(Count(seconds));
  for (size_t i = 0; i < signal.size(); ++i) {
    const double t = static_cast<double>(i) / AudioFormat::kSampleRate;
    for (double f : hertz) {
      signal[i] += std::sin(2 * std::numbers::pi * f * t);
    }
  }
  // The level is that of the sum: two different tones at -20 dBFS are each near -23 dBFS.
  return Scaled(signal, dbfs);
}

double SyntheticAudio::LevelDb(const std::vector<int16_t>& samples) {
  double energy = 0;
  for (int16_t s : samples) {
    energy += (s / 32768.0) * (s / 32768.0);
  }
  const double mean = samples.empty() ? 0 : energy / static_cast<double>(samples.size());
  return mean > 1e-10 ? 10 * std::log10(mean) : -100;
}

std::vector<int16_t> SyntheticAudio::AtLevel(const std::vector<int16_t>& samples, double dbfs) {
  return Scaled(std::vector<double>(samples.begin(), samples.end()), dbfs);
}

std::vector<int16_t> SyntheticAudio::Mixed(const std::vector<int16_t>& a,
                                           const std::vector<int16_t>& b) {
  std::vector<int16_t> out(a);
  for (size_t i = 0; i < out.size() && i < b.size(); ++i) {
    // The sum is an int, so 30000 + 10000 reaches the clamp as 40000 and comes out as 32767.
    out[i] = static_cast<int16_t>(std::clamp(out[i] + b[i], -32768, 32767));
  }
  return out;
}

}  // namespace platform
