#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class CaptureSource;
class PlaybackSink;
class OpusFrameDecoder;
class VoiceProcessing;
}  // namespace platform

namespace platform::rtc {

// The engine's audio: the microphone read frame by frame on the main thread (the engine has it
// encoded elsewhere), and the other peers' streams decoded on the I/O thread and played unless
// their room has paused its subscribed audio (which also covers streams that start later). Audio
// of a room that is not joining or joined is dropped unheard, whatever the service sends. What is
// captured goes through the voice processing, with what is played as its echo reference.
class EngineAudio {
 public:
  EngineAudio(CaptureSource* capture, PlaybackSink* playback);
  ~EngineAudio();
  EngineAudio(const EngineAudio&) = delete;
  EngineAudio& operator=(const EngineAudio&) = delete;

  void StartCapture();
  void StopCapture();
  // This frame's share of captured audio. Main thread.
  std::vector<int16_t> Capture(int64_t deltaNanos);

  // A binary frame from the service. I/O thread.
  void OnAudio(const std::string& frame);
  void SetListening(const std::string& roomId, bool listening);
  // Any thread.
  bool Listening(const std::string& roomId) const;
  void SetPaused(const std::string& roomId, bool paused);
  bool Paused(const std::string& roomId) const;
  void ForgetRoom(const std::string& roomId);

 private:
  CaptureSource* capture;
  PlaybackSink* playback;
  std::unique_ptr<VoiceProcessing> processing;
  // Nanoseconds × sample rate not yet turned into whole samples.
  int64_t sampleCarry = 0;

  mutable std::mutex mutex;
  std::set<std::string> listeningRooms;
  std::set<std::string> pausedRooms;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<OpusFrameDecoder>> decoders;
};

}  // namespace platform::rtc
