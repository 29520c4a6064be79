#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OpusDecoder;

namespace platform {

// Decodes the packets of one peer's stream (48 kHz mono, 20 ms frames). Packets come from the
// network: anything that is not one 20 ms Opus frame gives an empty result, never a crash.
class OpusFrameDecoder {
 public:
  OpusFrameDecoder();
  OpusFrameDecoder(const OpusFrameDecoder&) = delete;
  OpusFrameDecoder& operator=(const OpusFrameDecoder&) = delete;
  OpusFrameDecoder(OpusFrameDecoder&&) noexcept = default;
  OpusFrameDecoder& operator=(OpusFrameDecoder&&) noexcept = default;
  ~OpusFrameDecoder();

  // AudioFormat::kFrameSamples samples, or empty.
  std::vector<int16_t> Decode(const uint8_t* data, size_t size);
  // A frame in place of one that was lost, continuing what came before.
  std::vector<int16_t> Conceal();

 private:
  struct Destroy {
    void operator()(OpusDecoder* decoder) const;
  };

  std::unique_ptr<OpusDecoder, Destroy> decoder;
};

}  // namespace platform
