/*
 * Measures loudness for the audio tests, over a range or, when `count` is 0 or too large, from
 * `from` to the end.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Root-mean-square level of samples [from, from + count) in dBFS (full scale = 32768).
inline double RmsDbfs(const std::vector<int16_t>& samples, size_t from = 0, size_t count = 0) {
  if (count == 0 || from + count > samples.size()) {
    count = samples.size() - from;
  }
  double energy = 0;
  for (size_t i = from; i < from + count; ++i) {
    energy += static_cast<double>(samples[i]) * samples[i];
  }
  const double rms = std::sqrt(energy / static_cast<double>(count)) / 32768.0;
  // The logarithm of 0 is minus infinity, so silence gets a finite floor.
  return rms > 0 ? 20 * std::log10(rms) : -200;
}
