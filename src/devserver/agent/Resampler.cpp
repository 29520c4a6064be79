/*
 * Converts a whole clip in one call to the Speex resampler. The filter delays its output, so the
 * clip is padded with silence at the end, and the same delay is cut from the front of the result.
 * What remains is aligned with the input and at most as long as the rate ratio asks for.
 */
#include "devserver/agent/Resampler.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

constexpr int kQuality = 5;

struct Destroy {
  void operator()(SpeexResamplerState* state) const { speex_resampler_destroy(state); }
};

}  // namespace

std::vector<int16_t> Resampler::Convert(const std::vector<int16_t>& samples, int fromRate,
                                        int toRate) {
  if (fromRate <= 0 || toRate <= 0) {
    return {};
  }
  if (fromRate == toRate) {
    return samples;
  }
  int error = 0;
  std::unique_ptr<SpeexResamplerState, Destroy> state(speex_resampler_init(
      1, static_cast<spx_uint32_t>(fromRate), static_cast<spx_uint32_t>(toRate), kQuality, &error));
  if (!state) {
    return {};
  }
  // The filter holds back its input latency: zeros after the clip push the clip's end out.
  std::vector<int16_t> input = samples;
  input.resize(input.size() + static_cast<size_t>(speex_resampler_get_input_latency(state.get())),
               0);
  // Multiplies before dividing to keep the fraction: 100 samples from 44100 to 48000 give 108,
  // where dividing first would give 100.
  const size_t wanted =
      samples.size() * static_cast<size_t>(toRate) / static_cast<size_t>(fromRate);
  // Leaves 10 ms of extra room, plus one sample, for the delay that is cut off below.
  std::vector<int16_t> output(wanted + static_cast<size_t>(toRate / 100) + 1);
  auto inputLength = static_cast<spx_uint32_t>(input.size());
  auto outputLength = static_cast<spx_uint32_t>(output.size());
  // Both lengths go in as capacities and come back as the samples consumed and produced.
  speex_resampler_process_int(state.get(), 0, input.data(), &inputLength, output.data(),
                              &outputLength);
  // What comes out first is the filter's delay, not the clip.
  const auto delay = static_cast<size_t>(speex_resampler_get_output_latency(state.get()));
  output.resize(outputLength);
  if (delay >= output.size()) {
    return {};
  }
  output.erase(output.begin(), output.begin() + static_cast<long>(delay));
  // Only trims, so a short result is not padded.
  output.resize(std::min(output.size(), wanted));
  return output;
}

}  // namespace devserver
