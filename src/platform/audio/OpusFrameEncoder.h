#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct OpusEncoder;

namespace platform {

// Opus for speech: 48 kHz mono, the VOIP application, 24 kbit/s, one 20 ms frame at a time.
class OpusFrameEncoder {
 public:
  static constexpr int kBitrate = 24000;

  OpusFrameEncoder();
  OpusFrameEncoder(const OpusFrameEncoder&) = delete;
  OpusFrameEncoder& operator=(const OpusFrameEncoder&) = delete;
  OpusFrameEncoder(OpusFrameEncoder&&) noexcept = default;
  OpusFrameEncoder& operator=(OpusFrameEncoder&&) noexcept = default;
  ~OpusFrameEncoder();

  // One packet for AudioFormat::kFrameSamples samples; empty on failure (logged the first time).
  std::vector<uint8_t> Encode(const int16_t* frame960);

 private:
  struct Destroy {
    void operator()(OpusEncoder* encoder) const;
  };
  void Fail(int code);

  std::unique_ptr<OpusEncoder, Destroy> encoder;
  bool failureLogged = false;
};

}  // namespace platform
