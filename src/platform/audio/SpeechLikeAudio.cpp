#include "platform/audio/SpeechLikeAudio.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <random>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

constexpr double kRate = AudioFormat::kSampleRate;
// Syllables are made louder than the target so that, with the pauses between them, the whole
// comes out near -20 dBFS.
constexpr double kSyllableRms = 0.125;
constexpr double kPeakLimit = 0.85;
constexpr double kRiseSeconds = 0.025;
constexpr double kFallSeconds = 0.05;
// Harmonics above this carry little of a voice's energy.
constexpr double kTopHarmonicHz = 4000;
constexpr size_t kWeightsEvery = AudioFormat::kSampleRate / 1000;

struct Vowel {
  double formants[3];
  double bandwidths[3];
};

// Rough formants of a few vowels, enough to give each syllable a colour of its own.
constexpr Vowel kVowels[] = {
    {{730, 1090, 2440}, {90, 110, 170}},  // a
    {{530, 1840, 2480}, {70, 100, 170}},  // e
    {{270, 2290, 3010}, {60, 100, 170}},  // i
    {{570, 840, 2410}, {70, 100, 170}},   // o
    {{300, 870, 2240}, {60, 100, 170}},   // u
};

// mt19937's output is fixed by the standard; the distributions are not, so map it by hand.
class Random {
 public:
  explicit Random(uint32_t seed) : engine(seed) {}
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(engine()) / 4294967296.0);
  }
  size_t Index(size_t count) { return static_cast<size_t>(Uniform(0, static_cast<double>(count))); }

 private:
  std::mt19937 engine;
};

// The vocal tract as three resonances in cascade: a peak at each formant, and unity far below
// them, so that the fundamental keeps its weight as in a voice.
double FormantGain(const Vowel& vowel, double hz) {
  double gain = 1;
  for (int i = 0; i < 3; ++i) {
    const double f2 = vowel.formants[i] * vowel.formants[i];
    const double below = f2 - hz * hz;
    const double damping = vowel.bandwidths[i] * hz;
    gain *= f2 / std::sqrt(below * below + damping * damping);
  }
  return gain;
}

// A smooth rise and fall, so that syllables start and end without a click.
double Envelope(size_t i, size_t length) {
  const double t = static_cast<double>(i) / kRate;
  const double left = static_cast<double>(length - i) / kRate;
  double value = 1;
  if (t < kRiseSeconds) {
    value *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / kRiseSeconds);
  }
  if (left < kFallSeconds) {
    value *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / kFallSeconds);
  }
  return value;
}

std::vector<double> Syllable(Random& random) {
  const auto length = static_cast<size_t>(random.Uniform(0.12, 0.30) * kRate);
  const double startHz = random.Uniform(110, 220);
  const double endHz = std::clamp(startHz * random.Uniform(0.85, 1.15), 110.0, 220.0);
  const Vowel& vowel = kVowels[random.Index(std::size(kVowels))];
  const auto harmonics = static_cast<int>(kTopHarmonicHz / std::max(startHz, endHz));
  std::vector<double> phases(static_cast<size_t>(harmonics));
  for (double& phase : phases) {
    phase = random.Uniform(0, 2 * std::numbers::pi);
  }
  std::vector<double> amplitudes(static_cast<size_t>(harmonics));
  std::vector<double> out(length);
  double cycle = 0;  // of the fundamental, in radians
  for (size_t i = 0; i < length; ++i) {
    const double progress = static_cast<double>(i) / static_cast<double>(length);
    const double hz = startHz + (endHz - startHz) * progress;
    cycle += 2 * std::numbers::pi * hz / kRate;
    // The glide is slow: the harmonics' weights need new values once a millisecond only.
    if (i % kWeightsEvery == 0) {
      for (int k = 1; k <= harmonics; ++k) {
        // A voice's harmonics fall off with frequency before the vocal tract shapes them.
        amplitudes[static_cast<size_t>(k - 1)] = FormantGain(vowel, k * hz) / k;
      }
    }
    double value = 0;
    for (size_t k = 0; k < amplitudes.size(); ++k) {
      value += amplitudes[k] * std::sin(static_cast<double>(k + 1) * cycle + phases[k]);
    }
    out[i] = value * Envelope(i, length);
  }
  double energy = 0;
  double peak = 0;
  for (double value : out) {
    energy += value * value;
    peak = std::max(peak, std::abs(value));
  }
  const double rms = std::sqrt(energy / static_cast<double>(length));
  const double gain = rms > 0 ? std::min(kSyllableRms / rms, kPeakLimit / peak) : 0;
  for (double& value : out) {
    value *= gain;
  }
  return out;
}

}  // namespace

std::vector<int16_t> SpeechLikeAudio::Generate(double seconds, uint32_t seed) {
  if (!(seconds > 0)) {
    return {};
  }
  const auto total = static_cast<size_t>(std::llround(seconds * kRate));
  std::vector<int16_t> out;
  out.reserve(total);
  Random random(seed);
  while (out.size() < total) {
    for (double value : Syllable(random)) {
      if (out.size() == total) {
        break;
      }
      out.push_back(static_cast<int16_t>(std::lround(value * 32767)));
    }
    const auto pause = static_cast<size_t>(random.Uniform(0.06, 0.20) * kRate);
    out.resize(std::min(total, out.size() + pause), 0);
  }
  return out;
}

}  // namespace platform
