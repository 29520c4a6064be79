#pragma once

#include <cstdint>
#include <vector>

namespace devserver {

// A whole mono clip from one sample rate to another, with speexdsp's resampler.
class Resampler {
 public:
  // Empty when the rates are not positive or the resampler cannot be made.
  static std::vector<int16_t> Convert(const std::vector<int16_t>& samples, int fromRate,
                                      int toRate);
};

}  // namespace devserver
