/*
 * Turns elapsed time into microphone samples, and peers' Opus frames into playback. Capture is
 * driven by the engine's frame hook, while OnAudio runs on the connection's thread; the mutex
 * guards the room sets and the decoders they share. Both directions meet in the voice processing,
 * which is given what was played as well as what was captured.
 */
#include "platform/rtc/EngineAudio.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/CaptureSource.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/PlaybackSink.h"
#include "platform/audio/VoiceProcessing.h"
#include "platform/rtc/RoomWire.h"

namespace platform::rtc {

namespace {
constexpr int64_t kNanosPerSecond = 1'000'000'000;
// A peer publishes one stream; more decoders than this in one engine are not kept.
constexpr size_t kMaxStreams = 64;
}  // namespace

// Either pointer may be null: without a source Capture returns nothing, and without a sink
// incoming audio is dropped.
EngineAudio::EngineAudio(CaptureSource* source, PlaybackSink* sink)
    : capture(source), playback(sink), processing(std::make_unique<VoiceProcessing>()) {}

EngineAudio::~EngineAudio() = default;

void EngineAudio::StartCapture() {
  sampleCarry = 0;
  processing->Reset();
  if (capture != nullptr) {
    capture->Start();
  }
}

void EngineAudio::StopCapture() {
  if (capture != nullptr) {
    capture->Stop();
  }
}

std::vector<int16_t> EngineAudio::Capture(int64_t deltaNanos) {
  std::vector<int16_t> samples;
  if (capture == nullptr || !capture->Capturing() || deltaNanos <= 0) {
    return samples;
  }
  // The carry keeps the fraction of a sample between frames. At 48,000 samples a second, frames of
  // 10,010,000 ns are worth 480.48 samples each and yield 480, 480, then 481.
  sampleCarry += deltaNanos * AudioFormat::kSampleRate;
  const auto due = static_cast<size_t>(sampleCarry / kNanosPerSecond);
  sampleCarry %= kNanosPerSecond;
  samples.resize(due);
  // Shrinks to what the source really had; the shortfall is not asked for again later.
  samples.resize(capture->Read(samples.data(), due));
  return processing->Process(samples.data(), samples.size());
}

void EngineAudio::OnAudio(const std::string& frame) {
  const auto audio = RoomWire::ReadAudio(frame);
  if (!audio || playback == nullptr) {
    return;
  }
  std::vector<int16_t> samples;
  {
    std::lock_guard lock(mutex);
    if (listeningRooms.count(audio->roomId) == 0) {
      return;
    }
    // Opus decoding depends on earlier frames, so each peer in each room needs its own decoder.
    auto key = std::make_pair(audio->roomId, audio->userId);
    auto it = decoders.find(key);
    if (it == decoders.end()) {
      // Only new streams are refused; known ones go on, and places come free when a room is no
      // longer listened to.
      if (decoders.size() >= kMaxStreams) {
        return;
      }
      it = decoders.emplace(key, std::make_unique<OpusFrameDecoder>()).first;
    }
    // Decoded while paused too, so the stream's state stays in step for when it is resumed.
    samples = it->second->Decode(reinterpret_cast<const uint8_t*>(audio->payload.data()),
                                 audio->payload.size());
    if (pausedRooms.count(audio->roomId) != 0) {
      return;
    }
  }
  // Played outside the lock, so the main thread's calls on rooms do not wait for the sink.
  if (!samples.empty()) {
    playback->Play(samples.data(), samples.size());
    processing->Played(samples.data(), samples.size());
  }
}

void EngineAudio::SetListening(const std::string& roomId, bool listening) {
  std::lock_guard lock(mutex);
  if (listening) {
    listeningRooms.insert(roomId);
  } else {
    listeningRooms.erase(roomId);
    std::erase_if(decoders, [&](const auto& entry) { return entry.first.first == roomId; });
  }
}

bool EngineAudio::Listening(const std::string& roomId) const {
  std::lock_guard lock(mutex);
  return listeningRooms.count(roomId) != 0;
}

void EngineAudio::SetPaused(const std::string& roomId, bool paused) {
  std::lock_guard lock(mutex);
  if (paused) {
    // Independent of listening: the pause outlasts SetListening(false) and ends with a resume or
    // ForgetRoom.
    pausedRooms.insert(roomId);
  } else {
    pausedRooms.erase(roomId);
  }
}

bool EngineAudio::Paused(const std::string& roomId) const {
  std::lock_guard lock(mutex);
  return pausedRooms.count(roomId) != 0;
}

void EngineAudio::ForgetRoom(const std::string& roomId) {
  std::lock_guard lock(mutex);
  listeningRooms.erase(roomId);
  pausedRooms.erase(roomId);
  std::erase_if(decoders, [&](const auto& entry) { return entry.first.first == roomId; });
}

}  // namespace platform::rtc
