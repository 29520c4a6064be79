/*
 * Runs audio through OpusFrameEncoder and OpusFrameDecoder, one 20 ms frame per packet, and checks
 * the level, bit rate and shape of what comes back. The other tests cover a lost frame, a failing
 * encoder, and malformed or random packets, to which the decoder must answer with one whole frame
 * or nothing. They also check that encoder and decoder still work after bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SignalLevel.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

using namespace platform;

namespace {

constexpr size_t kFrame = AudioFormat::kFrameSamples;

std::vector<std::vector<uint8_t>> EncodeAll(const std::vector<int16_t>& audio) {
  // One encoder serves the whole run, since Opus carries state from frame to frame.
  OpusFrameEncoder encoder;
  std::vector<std::vector<uint8_t>> packets;
  // A last part shorter than a frame is left out.
  for (size_t at = 0; at + kFrame <= audio.size(); at += kFrame) {
    packets.push_back(encoder.Encode(audio.data() + at));
  }
  return packets;
}

}  // namespace

TEST(OpusCodec, SpeechSurvivesTheRoundTripInLevelAndShape) {
  const std::vector<int16_t> input = SpeechLikeAudio::Generate(4.0);
  const auto packets = EncodeAll(input);
  // 4 s in frames of 20 ms.
  ASSERT_EQ(packets.size(), 200u);

  OpusFrameDecoder decoder;
  std::vector<int16_t> output;
  size_t bytes = 0;
  for (const auto& packet : packets) {
    ASSERT_FALSE(packet.empty());
    bytes += packet.size();
    const std::vector<int16_t> frame = decoder.Decode(packet.data(), packet.size());
    ASSERT_EQ(frame.size(), kFrame);
    output.insert(output.end(), frame.begin(), frame.end());
  }
  EXPECT_NEAR(RmsDbfs(output), RmsDbfs(input), 1.5);
  // Near the 24 kbit/s asked for (less in the pauses), far below the codec's own default.
  EXPECT_LT(bytes * 8 / 4.0, 32000);

  // The waveform itself comes back, late by the encoder's look-ahead of 6.5 ms.
  const size_t late = 312;
  double cross = 0;
  double inputEnergy = 0;
  double outputEnergy = 0;
  for (size_t i = 0; i + late < output.size(); ++i) {
    cross += static_cast<double>(input[i]) * output[i + late];
    inputEnergy += static_cast<double>(input[i]) * input[i];
    outputEnergy += static_cast<double>(output[i + late]) * output[i + late];
  }
  // The division takes out the level, so this measures shape alone, 1 being a perfect match. The
  // level has its own check above.
  EXPECT_GT(cross / std::sqrt(inputEnergy * outputEnergy), 0.7);
}

TEST(OpusCodec, ConcealmentFillsALostFrameAndDecodingGoesOn) {
  const std::vector<int16_t> input = SpeechLikeAudio::Generate(0.4);
  const auto packets = EncodeAll(input);
  OpusFrameDecoder decoder;
  for (size_t i = 0; i < packets.size(); ++i) {
    // Packet 10 is never decoded, as if lost on the way. The decoder has to fill in a frame of
    // full length and then accept packet 11.
    const std::vector<int16_t> frame =
        i == 10 ? decoder.Conceal() : decoder.Decode(packets[i].data(), packets[i].size());
    EXPECT_EQ(frame.size(), kFrame) << i;
  }
}

TEST(OpusCodec, EncoderFailureGivesNothingAndIsLoggedOnce) {
  auto sink = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(sink);
  Logger::Instance().SetStderrEnabled(false);
  OpusFrameEncoder encoder;
  // A null input is the failure used here. It is repeated to show that the second one adds no log
  // line.
  EXPECT_TRUE(encoder.Encode(nullptr).empty());
  EXPECT_TRUE(encoder.Encode(nullptr).empty());
  Logger::Instance().SetStderrEnabled(true);
  Logger::Instance().RemoveSink(sink);
  EXPECT_EQ(sink->Count("Opus encoding failed"), 1u);
  const std::vector<int16_t> silence(kFrame, 0);
  // The same encoder still works after failing.
  EXPECT_FALSE(encoder.Encode(silence.data()).empty());
}

TEST(OpusCodec, DecoderRefusesWhatIsNotOneTwentyMillisecondFrame) {
  const std::vector<int16_t> speech = SpeechLikeAudio::Generate(0.1);
  OpusFrameEncoder encoder;
  const std::vector<uint8_t> frame = encoder.Encode(speech.data());
  // Makes sure there is a body after the TOC byte for the cases below to copy.
  ASSERT_GT(frame.size(), 2u);
  // The same frames twice over in one packet: 40 ms (TOC code 1).
  std::vector<uint8_t> doubled = frame;
  // The TOC byte's low two bits say how many frames a packet holds, and code 1 means two of equal
  // size. Clearing them first keeps the codec mode and frame length as they were.
  doubled[0] = static_cast<uint8_t>((frame[0] & ~3) | 1);
  // Skips the first byte, since the two frames share one TOC byte.
  doubled.insert(doubled.end(), frame.begin() + 1, frame.end());
  // A 20 ms frame whose body is longer than any frame may be.
  std::vector<uint8_t> huge(1 << 20, 0x55);
  huge[0] = frame[0];

  // The cases set the low TOC bits of a real packet, so the mode stays valid and only the framing
  // is wrong. The 48 frames of 20 ms would last 960 ms, while Opus allows 120 ms in a packet.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one TOC byte of several frames but no count", {static_cast<uint8_t>(frame[0] | 3)}},
      {"two frames whose first length runs past the end",
       {static_cast<uint8_t>((frame[0] & ~3) | 2), 250, 1, 2}},
      {"code 3 claiming 48 frames", {static_cast<uint8_t>(frame[0] | 3), 48, 0, 0}},
      {"40 ms", doubled},
      {"a megabyte", huge},
  };
  OpusFrameDecoder decoder;
  EXPECT_TRUE(decoder.Decode(nullptr, 0).empty());
  // A valid pointer with no bytes is refused as well, not treated as a lost frame; that is what
  // Conceal() is for.
  EXPECT_TRUE(decoder.Decode(frame.data(), 0).empty());
  for (const auto& c : cases) {
    EXPECT_TRUE(decoder.Decode(c.bytes.data(), c.bytes.size()).empty()) << c.name;
  }
  // None of the refused packets has left the decoder unusable.
  EXPECT_EQ(decoder.Decode(frame.data(), frame.size()).size(), kFrame);
}

TEST(OpusCodec, RandomBytesNeverCrashTheDecoderAndGiveAFrameOrNothing) {
  // A fixed seed makes a failure repeatable, with the index printed below.
  std::mt19937 random(7);
  OpusFrameDecoder decoder;
  size_t refused = 0;
  for (int i = 0; i < 2000; ++i) {
    // From 1 to 1500 bytes.
    std::vector<uint8_t> bytes(1 + random() % 1500);
    for (uint8_t& byte : bytes) {
      byte = static_cast<uint8_t>(random());
    }
    const std::vector<int16_t> frame = decoder.Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(frame.empty() || frame.size() == kFrame) << i;
    refused += frame.empty();
  }
  // Shows that the refusing path was reached at all.
  EXPECT_GT(refused, 0u);
  const std::vector<int16_t> silence(kFrame, 0);
  OpusFrameEncoder encoder;
  const std::vector<uint8_t> packet = encoder.Encode(silence.data());
  EXPECT_EQ(decoder.Decode(packet.data(), packet.size()).size(), kFrame);
}
