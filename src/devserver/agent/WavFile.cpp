/*
 * Builds a mono 16-bit WAVE file in memory and reads one back into mono samples. Both directions
 * go through helpers that move one byte at a time, lowest byte first, so the result does not
 * depend on the host's byte order. Decode walks the chunks in file order, needs the format chunk
 * before the data, and returns at the first data chunk.
 */
#include "devserver/agent/WavFile.h"

namespace devserver {

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}

// The caller checks that four bytes exist at `at`. Bytes 80 BB 00 00 give 0x0000BB80, which is
// 48000.
uint32_t Get32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

uint16_t Get16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

}  // namespace

std::string WavFile::Encode(const std::vector<int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 480 samples are 960 data bytes, so 996 is
  // written and the file is 1004 bytes long.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (const int16_t sample : samples) {
    Put16(out, static_cast<uint16_t>(sample));
  }
  return out;
}

std::optional<WavFile::Clip> WavFile::Decode(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  int channels = 0;
  Clip clip;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    uint32_t size = Get32(bytes, at + 4);
    at += 8;
    if (id == "fmt ") {
      // A longer format chunk passes too; its extra bytes are skipped by `size` below.
      if (size < 16 || at + 16 > bytes.size() || Get16(bytes, at) != 1 ||
          Get16(bytes, at + 14) != 16) {
        return std::nullopt;
      }
      channels = Get16(bytes, at + 2);
      clip.sampleRate = static_cast<int>(Get32(bytes, at + 4));
    } else if (id == "data") {
      // Still zero when no format chunk came before the data.
      if (channels <= 0 || clip.sampleRate <= 0) {
        return std::nullopt;
      }
      // Streaming writers leave the size unknown (0 or all ones): the data runs to the end.
      if (size == 0 || size > bytes.size() - at) {
        size = static_cast<uint32_t>(bytes.size() - at);
      }
      // A frame cut off at the end is dropped: 7 bytes of stereo give one frame.
      const size_t frames = size / (2 * static_cast<size_t>(channels));
      clip.samples.reserve(frames);
      for (size_t frame = 0; frame < frames; ++frame) {
        int sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
          sum += static_cast<int16_t>(
              Get16(bytes, at + (frame * static_cast<size_t>(channels) + channel) * 2));
        }
        clip.samples.push_back(static_cast<int16_t>(sum / channels));
      }
      return clip;
    }
    if (size > bytes.size() - at) {
      return std::nullopt;
    }
    // Chunks are padded to an even length, so a 5-byte body takes 6. If the pad byte is absent,
    // `at` ends one past the end and the loop stops.
    at += size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace devserver
