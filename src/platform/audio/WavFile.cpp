/*
 * Converts between WAV files and mono 16-bit samples. Read loads the whole file, walks its chunks
 * to find the format and the audio, has ReadFormat check the format, and only then extracts
 * samples, averaging stereo to mono. Write builds a mono file in memory and writes it in one go.
 * ResampledTo48k returns a converted copy and leaves the object as it was. Numbers are put
 * together byte by byte in little-endian order, so the machine's own byte order doesn't matter.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Clips and test recordings are small; a larger file is a mistake, not something to load whole.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// Returns false so that a caller can report and return in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error != nullptr) {
    *error = std::move(text);
  }
  return false;
}

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift: as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Both sides must hold at least four bytes, as no length is checked here.
bool Is(const uint8_t* p, std::string_view tag) {
  return std::memcmp(p, tag.data(), 4) == 0;
}

// Offsets are from the start of the file, and the body is known to lie within it once `found` is
// set.
struct Chunk {
  size_t offset = 0;  // of its body
  size_t size = 0;
  bool found = false;
};

// The body of the fmt chunk, checked: the sample format and layout this reader takes.
bool ReadFormat(const uint8_t* body, size_t size, int& channels, int& rate, std::string* error) {
  // The fields read below end at byte 16, so this check covers them all.
  if (size < 16) {
    return Fail(error, "the fmt chunk is " + std::to_string(size) + " bytes, fewer than 16");
  }
  uint16_t format = U16(body);
  // The longer size is needed before the sub-format at byte 24 may be read. A shorter extensible
  // chunk keeps its code and is refused below.
  if (format == kFormatExtensible && size >= 40) {
    // The sub-format's GUID begins with the plain format code.
    format = U16(body + 24);
  }
  if (format != kFormatPcm) {
    return Fail(error, "sample format " + std::to_string(format) + " is not integer PCM");
  }
  channels = U16(body + 2);
  const uint32_t samplesPerSecond = U32(body + 4);
  const uint16_t blockAlign = U16(body + 12);
  const uint16_t bits = U16(body + 14);
  if (bits != 16) {
    return Fail(error, std::to_string(bits) + "-bit samples; only 16-bit PCM is read");
  }
  if (channels != 1 && channels != 2) {
    return Fail(error, std::to_string(channels) + " channels; only mono or stereo is read");
  }
  // The upper bound also makes the later cast to int lossless.
  if (samplesPerSecond == 0 || samplesPerSecond > 384000) {
    return Fail(error, "sample rate " + std::to_string(samplesPerSecond) + " is out of range");
  }
  // Read steps through the audio by channels * 2 bytes, so a file with any other stride would be
  // misread.
  if (blockAlign != channels * 2) {
    return Fail(error, "block alignment " + std::to_string(blockAlign) + " does not match " +
                           std::to_string(channels) + " channels of 16 bits");
  }
  rate = static_cast<int>(samplesPerSecond);
  return true;
}

}  // namespace

std::optional<WavFile> WavFile::Read(const std::filesystem::path& file, std::string* error) {
  const std::string name = file.string();
  std::error_code ec;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) {
    Fail(error, "cannot read " + name + ": " + ec.message());
    return std::nullopt;
  }
  if (fileSize > kMaxFileBytes) {
    Fail(error, name + " is larger than the " + std::to_string(kMaxFileBytes >> 20) +
                    " MiB a WAV may have here");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  // Sized from the earlier query: if the file has shrunk since, the read comes up short and fails.
  std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
  if (!in ||
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Fail(error, "cannot read " + name);
    return std::nullopt;
  }
  // Puts the file's name before the reason and gives the empty result to return.
  const auto refuse = [&](const std::string& why) {
    Fail(error, name + ": " + why);
    return std::nullopt;
  };
  // The length check comes first because the tags are compared at bytes 0 to 3 and 8 to 11.
  if (bytes.size() < 12 || !Is(bytes.data(), "RIFF") || !Is(bytes.data() + 8, "WAVE")) {
    return refuse("not a RIFF/WAVE file");
  }
  // The RIFF size is often wrong in files cut short or written as a stream; the chunks are
  // bounded by the file itself instead.
  Chunk fmt;
  Chunk data;
  size_t at = 12;
  // Stops once both chunks are found, so damage after them does no harm. The order of the two
  // doesn't matter.
  while (at + 8 <= bytes.size() && !(fmt.found && data.found)) {
    const uint8_t* header = bytes.data() + at;
    const size_t size = U32(header + 4);
    const size_t body = at + 8;
    // The loop condition ensures that body is no more than the file's size, so the subtraction
    // can't wrap. Comparing this way also avoids adding an unchecked size to an offset.
    if (size > bytes.size() - body) {
      return refuse("chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                    "' claims " + std::to_string(size) + " bytes, but only " +
                    std::to_string(bytes.size() - body) + " follow");
    }
    Chunk* chunk = Is(header, "fmt ") ? &fmt : Is(header, "data") ? &data : nullptr;
    // The first chunk of each kind wins; later duplicates and unknown chunks are skipped.
    if (chunk != nullptr && !chunk->found) {
      *chunk = {body, size, true};
    }
    // Chunks of odd size are followed by a pad byte.
    at = body + size + (size & 1);
  }
  if (!fmt.found) {
    return refuse("no fmt chunk");
  }
  if (!data.found) {
    return refuse("no data chunk");
  }
  int channels = 0;
  WavFile wav;
  std::string why;
  if (!ReadFormat(bytes.data() + fmt.offset, fmt.size, channels, wav.sampleRate, &why)) {
    return refuse(why);
  }
  // A trailing partial frame is dropped.
  const size_t frames = data.size / (static_cast<size_t>(channels) * 2);
  wav.samples.resize(frames);
  const uint8_t* p = bytes.data() + data.offset;
  for (size_t i = 0; i < frames; ++i) {
    if (channels == 1) {
      // The cast to int16_t restores the sign: 0xFFFF becomes -1.
      wav.samples[i] = static_cast<int16_t>(U16(p + 2 * i));
    } else {
      // Added as int, since two loud samples can exceed 16 bits: 30,000 and 32,000 sum to 62,000
      // and average 31,000.
      const int left = static_cast<int16_t>(U16(p + 4 * i));
      const int right = static_cast<int16_t>(U16(p + 4 * i + 2));
      wav.samples[i] = static_cast<int16_t>((left + right) / 2);
    }
  }
  return wav;
}

bool WavFile::Write(const std::filesystem::path& file, const std::vector<int16_t>& samples,
                    int sampleRate, std::string* error) {
  if (sampleRate <= 0) {
    return Fail(error, "sample rate " + std::to_string(sampleRate) + " is out of range");
  }
  const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
  // The RIFF size field must hold the audio's bytes plus 36 in 32 bits.
  if (dataBytes > UINT32_MAX - 36) {
    return Fail(error, "too many samples for a WAV file");
  }
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts all that follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // chunk's header, then the audio.
  PutU32(out, static_cast<uint32_t>(36 + dataBytes));
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, 1);  // channels
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
  PutU16(out, 2);                                      // block alignment
  PutU16(out, 16);                                     // bits per sample
  out += "data";
  PutU32(out, static_cast<uint32_t>(dataBytes));
  for (int16_t sample : samples) {
    PutU16(out, static_cast<uint16_t>(sample));
  }
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Closing flushes what is still buffered, so the check below also catches a failure in those
  // last bytes.
  stream.close();
  if (!stream) {
    return Fail(error, "cannot write " + file.string());
  }
  return true;
}

std::vector<int16_t> WavFile::ResampledTo48k() const {
  constexpr uint64_t kTarget = AudioFormat::kSampleRate;
  if (sampleRate <= 0) {
    return {};
  }
  // Nothing to convert; this also keeps samples.size() - 1 below from wrapping on an empty vector.
  if (sampleRate == static_cast<int>(kTarget) || samples.empty()) {
    return samples;
  }
  const auto rate = static_cast<uint64_t>(sampleRate);
  // Adding half the rate rounds to the nearest count: 100 samples at 44,100 Hz are 108.84 at 48
  // kHz, so 109.
  const uint64_t count = (samples.size() * kTarget + rate / 2) / rate;
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    // The source position i * rate / 48000, kept as a whole part and a remainder so that long
    // files do not drift.
    const uint64_t scaled = i * rate;
    // At 16,000 Hz, output 4 has scaled 64,000: index 1 and fraction 1/3, a third of the way from
    // sample 1 to sample 2.
    const size_t index = static_cast<size_t>(scaled / kTarget);
    const double fraction = static_cast<double>(scaled % kTarget) / kTarget;
    const double a = samples[std::min(index, samples.size() - 1)];
    // Past the last sample there is no neighbour, so the last one is held.
    const double b = samples[std::min(index + 1, samples.size() - 1)];
    // A value between two 16-bit samples stays in their range, so the cast loses nothing.
    out[i] = static_cast<int16_t>(std::lround(a + (b - a) * fraction));
  }
  return out;
}

}  // namespace platform
