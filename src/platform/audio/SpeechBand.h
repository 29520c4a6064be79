#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The voice band of a 48 kHz stream, 300-3400 Hz (second-order high- and low-pass sections):
// where speech carries its formants and where rumble and hiss carry little. Answers each
// block's mean power in the band, relative to full scale.
class SpeechBand {
 public:
  SpeechBand();
  double Power(const int16_t* samples, size_t count);
  void Reset();

 private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x);
  };
  Biquad highPass;
  Biquad lowPass;
};

}  // namespace platform
