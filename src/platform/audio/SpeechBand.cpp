/*
 * Two recursive filters in series, a high-pass and then a low-pass, leave the voice band, and the
 * mean square of what comes out is the answer. The filters' memory carries over from one call to
 * the next, so the blocks of a stream must come in order; Reset clears that memory but keeps the
 * coefficients.
 */
#include "platform/audio/SpeechBand.h"

#include <cmath>
#include <numbers>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

constexpr double kLow = 300;
constexpr double kHigh = 3400;
constexpr double kQ = std::numbers::sqrt2 / 2;

// Butterworth sections by the bilinear transform.
void Design(double cutoff, bool high, double& b0, double& b1, double& b2, double& a1, double& a2) {
  const double w = 2 * std::numbers::pi * cutoff / AudioFormat::kSampleRate;
  const double alpha = std::sin(w) / (2 * kQ);
  const double cosw = std::cos(w);
  // a0 is divided out of every coefficient below, since Run takes it to be 1.
  const double a0 = 1 + alpha;
  if (high) {
    b0 = (1 + cosw) / 2 / a0;
    b1 = -(1 + cosw) / a0;
  } else {
    b0 = (1 - cosw) / 2 / a0;
    b1 = (1 - cosw) / a0;
  }
  b2 = b0;
  a1 = -2 * cosw / a0;
  a2 = (1 - alpha) / a0;
}

}  // namespace

double SpeechBand::Biquad::Run(double x) {
  const double y = b0 * x + z1;
  // z1 needs z2 from the previous sample, so it must be updated first.
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return y;
}

SpeechBand::SpeechBand() {
  Design(kLow, true, highPass.b0, highPass.b1, highPass.b2, highPass.a1, highPass.a2);
  Design(kHigh, false, lowPass.b0, lowPass.b1, lowPass.b2, lowPass.a1, lowPass.a2);
}

double SpeechBand::Power(const int16_t* samples, size_t count) {
  if (count == 0) {
    return 0;
  }
  double energy = 0;
  for (size_t i = 0; i < count; ++i) {
    const double y = lowPass.Run(highPass.Run(samples[i] / 32768.0));
    energy += y * y;
  }
  return energy / static_cast<double>(count);
}

void SpeechBand::Reset() {
  highPass.z1 = highPass.z2 = lowPass.z1 = lowPass.z2 = 0;
}

}  // namespace platform
