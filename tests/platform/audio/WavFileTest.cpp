/*
 * Builds WAV files byte by byte and checks how WavFile reads, refuses, writes and resamples them.
 * The helpers nest: Le16 and Le32 make numbers, Fmt and Pcm the contents, Chunk wraps them with a
 * tag and size, and Riff adds the file header. Put then writes the result to a temporary folder
 * for WavFile::Read. The last test applies the same reader to the onboarding loop asset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/audio/WavFile.h"

using namespace platform;

namespace {

std::string Le16(uint32_t value) {
  // WAV numbers are stored low byte first, whatever the machine's own order: 4000 (0x0FA0) becomes
  // A0 0F.
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(uint32_t value) {
  return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// A chunk as written, with the size it declares (its body's, unless told otherwise).
std::string Chunk(const std::string& tag, const std::string& body,
                  std::optional<uint32_t> declared = std::nullopt) {
  std::string chunk = tag + Le32(declared.value_or(static_cast<uint32_t>(body.size()))) + body;
  // RIFF chunks start at even offsets, so an odd body gets a padding byte that its size does not
  // count. The body "abc" declares 3 but takes up 4 bytes.
  if (body.size() % 2 == 1) {
    chunk += '\0';
  }
  return chunk;
}

std::string FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                    int blockAlign = -1) {
  // Bytes per frame over all channels: 16-bit stereo gives 2 × 16 / 8 = 4. A caller passes its own
  // value to make a header that contradicts itself.
  const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bits / 8u;
  return Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                int blockAlign = -1) {
  return Chunk("fmt ", FmtBody(format, channels, rate, bits, blockAlign));
}

// The extensible form, whose sub-format GUID begins with the plain format code.
std::string ExtensibleFmt(uint16_t subFormat, uint16_t channels, uint32_t rate) {
  const char guidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
  // The plain 16 bytes are followed by the extension's size (22), the valid bits per sample, an
  // empty channel mask and the sub-format GUID.
  return Chunk("fmt ", FmtBody(0xFFFE, channels, rate, 16) + Le16(22) + Le16(16) + Le32(0) +
                           Le16(subFormat) + std::string(guidTail, 14));
}

std::string Pcm(const std::vector<int16_t>& samples) {
  std::string body;
  for (int16_t sample : samples) {
    // The cast keeps the two's complement bits, so -1 becomes FF FF.
    body += Le16(static_cast<uint16_t>(sample));
  }
  return body;
}

std::string Riff(const std::string& chunks, const std::string& magic = "RIFF",
                 const std::string& form = "WAVE") {
  // The size covers the 4 bytes of the form and the chunks, but not the 8 bytes of magic and size
  // before them.
  return magic + Le32(static_cast<uint32_t>(4 + chunks.size())) + form + chunks;
}

class WavFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Put(const std::string& bytes) {
    const std::filesystem::path file = folder / "clip.wav";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. Each call overwrites the last file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

  TempFolder folder;
};

}  // namespace

TEST_F(WavFileTest, WrittenSamplesReadBackAtTheirRate) {
  // Includes both ends of the 16-bit range, where a slip in sign or scaling would show.
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  std::string error;
  ASSERT_TRUE(WavFile::Write(folder / "out.wav", samples, 22050, &error)) << error;
  const std::optional<WavFile> wav = WavFile::Read(folder / "out.wav", &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->sampleRate, 22050);
  EXPECT_EQ(wav->samples, samples);
  // A 44-byte header and two bytes per sample: 58 bytes for these seven.
  EXPECT_EQ(std::filesystem::file_size(folder / "out.wav"), 44 + 2 * samples.size());

  // Write() does not create missing folders; it fails and says so.
  EXPECT_FALSE(WavFile::Write(folder / "missing" / "out.wav", samples, 22050, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(WavFile::Write(folder / "out.wav", samples, 0, &error));
}

TEST_F(WavFileTest, ReadsTheLayoutsWritersUse) {
  // Stereo is averaged: 1000 and -3000 give -1000. Two samples of 32767 add up to 65534, so the
  // sum needs more than 16 bits. In the second case `data` comes before `fmt `, so the samples
  // cannot be interpreted until all chunks are found. In the partial frame case 2 and 4 give 3,
  // and the lone 9 is dropped.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int16_t> samples;
  } cases[] = {
      {"stereo, mixed down",
       Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Pcm({1000, -3000, 32767, 32767, -32768, -32768}))),
       {-1000, 32767, -32768}},
      {"chunks in another order, one of odd size",
       Riff(Chunk("LIST", "abc") + Chunk("data", Pcm({5, 6})) + Chunk("fact", Le32(2)) +
            Fmt(1, 1, 44100, 16)),
       {5, 6}},
      {"extensible PCM", Riff(ExtensibleFmt(1, 1, 44100) + Chunk("data", Pcm({7, 8}))), {7, 8}},
      {"a trailing partial frame", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Pcm({2, 4, 9}))), {3}},
      {"no samples", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", "")), {}},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<WavFile> wav = WavFile::Read(Put(c.bytes), &error);
    ASSERT_TRUE(wav) << c.name << ": " << error;
    EXPECT_EQ(wav->sampleRate, 44100) << c.name;
    EXPECT_EQ(wav->samples, c.samples) << c.name;
  }
}

TEST_F(WavFileTest, RefusesWhatItCannotReadAndSaysWhy) {
  // Sound samples shared by the cases, so that each file is refused for the fault in its name.
  const std::string data = Chunk("data", Pcm({1, 2, 3, 4}));
  // Each case names a part of the message it expects, so a file refused for another reason still
  // fails the test. The size 0xFFFFFFF0 would wrap round in 32-bit arithmetic when added to an
  // offset, and could then seem to fit. The alignment case declares 4 bytes per frame where 16-bit
  // mono has 2.
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty", "", "not a RIFF/WAVE file"},
      {"big-endian RIFF", Riff(Fmt(1, 1, 8000, 16) + data, "RIFX"), "not a RIFF/WAVE file"},
      {"another RIFF form", Riff(Fmt(1, 1, 8000, 16) + data, "RIFF", "AVI "),
       "not a RIFF/WAVE file"},
      {"no fmt", Riff(data), "no fmt chunk"},
      {"no data", Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
      {"short fmt", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16).substr(0, 14)) + data),
       "fewer than 16"},
      {"float", Riff(Fmt(3, 1, 8000, 32) + data), "sample format 3 is not integer PCM"},
      {"extensible float", Riff(ExtensibleFmt(3, 1, 8000) + data), "not integer PCM"},
      {"8-bit", Riff(Fmt(1, 1, 8000, 8) + data), "8-bit samples"},
      {"24-bit", Riff(Fmt(1, 1, 8000, 24) + data), "24-bit samples"},
      {"three channels", Riff(Fmt(1, 3, 8000, 16) + data), "3 channels"},
      {"no channels", Riff(Fmt(1, 0, 8000, 16) + data), "0 channels"},
      {"no rate", Riff(Fmt(1, 1, 0, 16) + data), "sample rate 0"},
      {"wrong block alignment", Riff(Fmt(1, 1, 8000, 16, 4) + data), "block alignment 4"},
      {"data past the end", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", Pcm({1, 2}), 4000)),
       "claims 4000 bytes"},
      {"a chunk past the end", Riff(Chunk("LIST", "ab", 0xFFFFFFF0u) + Fmt(1, 1, 8000, 16) + data),
       "'LIST' claims"},
      {"a chunk header cut short", Riff(Fmt(1, 1, 8000, 16) + "dat"), "no data chunk"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WavFile::Read(Put(c.bytes), &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // A file that cannot be opened has its own message, distinct from one with bad contents.
  std::string error;
  EXPECT_FALSE(WavFile::Read(folder / "absent.wav", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(WavFile, ResamplesLinearlyTo48k) {
  // Output sample i is read at input position i × rate / 48000. At 24 kHz the steps are half a
  // sample, so 0 and 100 have 50 between them. Positions past the last sample hold its value,
  // which is why -200 and 300 repeat. At 96 kHz every second sample is taken, and an empty clip
  // stays empty.
  const struct {
    int rate;
    std::vector<int16_t> samples;
    std::vector<int16_t> resampled;
  } cases[] = {
      {48000, {1, 2, 3}, {1, 2, 3}},
      {24000, {0, 100, -200}, {0, 50, 100, -50, -200, -200}},
      {16000, {0, 300}, {0, 100, 200, 300, 300, 300}},
      {96000, {0, 10, 20, 30, 40, 50}, {0, 20, 40}},
      {8000, {}, {}},
  };
  for (const auto& c : cases) {
    WavFile wav;
    wav.sampleRate = c.rate;
    wav.samples = c.samples;
    EXPECT_EQ(wav.ResampledTo48k(), c.resampled) << c.rate;
  }
  // A rate that does not divide 48 kHz keeps the length in proportion, without drift.
  WavFile cd;
  cd.sampleRate = 44100;
  cd.samples.assign(441000, 0);
  // Only the last sample is not zero, so it marks where the end of the clip lands.
  cd.samples.back() = 1000;
  const std::vector<int16_t> resampled = cd.ResampledTo48k();
  EXPECT_EQ(resampled.size(), 480000u);
  // The last output sample, 479999, falls at input position 440999.08, just past the final sample,
  // and so holds its value. A small error in the step, added up over 10 s, would land earlier and
  // give less than 1000.
  EXPECT_EQ(resampled.back(), 1000);
}

TEST(OnboardingLoop, IsASmallQuietWavThatLoopsWithoutAJump) {
  // The asset is looked up from the source folder named in the environment, or from the working
  // directory if that is not set.
  const char* source = std::getenv("COMPANION_SOURCE_DIR");
  const std::filesystem::path file =
      std::filesystem::path(source != nullptr ? source : ".") / "assets/audio/onboarding_loop.wav";
  std::string error;
  const std::optional<WavFile> wav = WavFile::Read(file, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_LT(std::filesystem::file_size(file), 300'000u);
  const double seconds = static_cast<double>(wav->samples.size()) / wav->sampleRate;
  EXPECT_GE(seconds, 2);
  EXPECT_LE(seconds, 10);
  const std::vector<int16_t>& s = wav->samples;
  int peak = 0;
  int largestStep = 0;
  // Starts at 1 because each step is measured from the sample before.
  for (size_t i = 1; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    // The subtraction is done in int, so even a jump across the full 16-bit range cannot overflow.
    largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  }
  // Half of full scale, about -6 dBFS.
  EXPECT_LT(peak, 16384);
  // From the last sample back to the first the wave moves on no more than between any two.
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}
