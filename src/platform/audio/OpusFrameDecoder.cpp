/*
 * Wraps one libopus decoder that turns packets into 20 ms frames. The decoder's state carries over
 * from call to call, so Decode and Conceal must be called in stream order, with one Conceal in the
 * place of each lost frame. If creation fails, the object stays usable but both methods return
 * empty results.
 */
#include "platform/audio/OpusFrameDecoder.h"

#include <opus.h>

#include <limits>

#include "platform/audio/AudioFormat.h"
#include "platform/log/Log.h"

namespace platform {

void OpusFrameDecoder::Destroy::operator()(OpusDecoder* state) const {
  opus_decoder_destroy(state);
}

OpusFrameDecoder::OpusFrameDecoder() {
  int code = OPUS_OK;
  decoder.reset(opus_decoder_create(AudioFormat::kSampleRate, AudioFormat::kChannels, &code));
  if (code != OPUS_OK) {
    decoder.reset();
  }
  if (!decoder) {
    Log::Error("Cannot create an Opus decoder: {0}", opus_strerror(code));
  }
}

OpusFrameDecoder::~OpusFrameDecoder() = default;

std::vector<int16_t> OpusFrameDecoder::Decode(const uint8_t* data, size_t size) {
  // An empty packet would ask libopus for concealment: that is Conceal's business.
  if (!decoder || data == nullptr || size == 0 ||
      size > static_cast<size_t>(std::numeric_limits<opus_int32>::max())) {
    return {};
  }
  // The size check above keeps this cast from overflowing.
  const auto length = static_cast<opus_int32>(size);
  // Checked before decoding so that a packet of another duration leaves the state untouched.
  if (opus_packet_get_nb_samples(data, length, AudioFormat::kSampleRate) !=
      AudioFormat::kFrameSamples) {
    return {};
  }
  std::vector<int16_t> frame(AudioFormat::kFrameSamples);
  // The final 0 turns off in-band error correction, so the packet is decoded as itself.
  const int decoded =
      opus_decode(decoder.get(), data, length, frame.data(), AudioFormat::kFrameSamples, 0);
  if (decoded != AudioFormat::kFrameSamples) {
    return {};
  }
  return frame;
}

std::vector<int16_t> OpusFrameDecoder::Conceal() {
  if (!decoder) {
    return {};
  }
  std::vector<int16_t> frame(AudioFormat::kFrameSamples);
  // A null packet makes libopus extrapolate from its state; the frame size tells it how much audio
  // is missing.
  const int decoded =
      opus_decode(decoder.get(), nullptr, 0, frame.data(), AudioFormat::kFrameSamples, 0);
  if (decoded != AudioFormat::kFrameSamples) {
    return {};
  }
  return frame;
}

}  // namespace platform
