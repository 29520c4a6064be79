/*
 * Wraps one libopus encoder that turns 20 ms frames into packets. The constructor creates and
 * tunes it, Encode runs it, and both report through Fail, which logs once in the object's
 * lifetime. The encoder keeps state between frames, so one object should serve one stream, in
 * order.
 */
#include "platform/audio/OpusFrameEncoder.h"

#include <opus.h>

#include "platform/audio/AudioFormat.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// The largest packet one 20 ms frame can make (RFC 6716, 3.2.1).
constexpr int kMaxPacketBytes = 1275;

}  // namespace

void OpusFrameEncoder::Destroy::operator()(OpusEncoder* state) const {
  opus_encoder_destroy(state);
}

OpusFrameEncoder::OpusFrameEncoder() {
  int code = OPUS_OK;
  encoder.reset(opus_encoder_create(AudioFormat::kSampleRate, AudioFormat::kChannels,
                                    OPUS_APPLICATION_VOIP, &code));
  if (code != OPUS_OK) {
    encoder.reset();
  }
  if (!encoder) {
    // Later Encode calls find no encoder and return empty, with no second log line.
    Fail(code);
    return;
  }
  opus_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(kBitrate));
  opus_encoder_ctl(encoder.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
}

OpusFrameEncoder::~OpusFrameEncoder() = default;

std::vector<uint8_t> OpusFrameEncoder::Encode(const int16_t* frame960) {
  if (!encoder || frame960 == nullptr) {
    Fail(encoder ? OPUS_BAD_ARG : OPUS_INVALID_STATE);
    return {};
  }
  std::vector<uint8_t> packet(kMaxPacketBytes);
  const opus_int32 bytes = opus_encode(encoder.get(), frame960, AudioFormat::kFrameSamples,
                                       packet.data(), kMaxPacketBytes);
  // Negative values are libopus error codes, which Fail turns into text.
  if (bytes <= 0) {
    Fail(bytes);
    return {};
  }
  // The buffer has room for the largest packet; at 24 kbit/s a 20 ms frame averages about 60
  // bytes.
  packet.resize(static_cast<size_t>(bytes));
  return packet;
}

// A failing encoder fails every frame, fifty times a second: one line says it all.
void OpusFrameEncoder::Fail(int code) {
  if (failureLogged) {
    return;
  }
  failureLogged = true;
  Log::Error("Opus encoding failed: {0}", opus_strerror(code));
}

}  // namespace platform
