#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/SpeechBand.h"

namespace webrtc {
class AudioProcessing;
}

namespace platform {

// Finds the user's spoken turns in a 48 kHz mono stream, one 20 ms frame at a time. A frame is
// speech when WebRTC's voice-activity detector says so, the voice band (300-3400 Hz) stands
// clear of its noise floor, and the band's level has risen and fallen again within the last
// 600 ms, as syllables do (and risen once more, until the floor has measured the sound that
// followed silence): steady noise, a held tone or a chord never does, however loud or however
// suddenly it starts, even once the capture's noise suppression has worked on it. A turn starts
// once `onset` of such frames has gathered in that window and ends after `hangover` of the stream
// without one. Counting the stream's own frames keeps the pause in the time of whoever sends them.
class SpeechDetector {
 public:
  enum class Event { None, Started, Ended };
  struct Settings {
    std::chrono::milliseconds onset{200};
    std::chrono::milliseconds hangover{600};
  };

  explicit SpeechDetector(Settings settings);
  ~SpeechDetector();
  SpeechDetector(const SpeechDetector&) = delete;
  SpeechDetector& operator=(const SpeechDetector&) = delete;

  // One frame of AudioFormat::kFrameSamples; anything else is ignored.
  Event Push(const std::vector<int16_t>& frame);
  Event Push(const int16_t* frame, size_t count);
  // Forgets a turn in progress (what it has learnt of the noise stays).
  void Reset();
  bool InSpeech() const { return speaking; }
  // Whether the last frame was speech.
  bool FrameIsSpeech() const { return lastSpeech; }
  // The last frame's level, RMS in dBFS.
  double LevelDb() const { return lastLevelDb; }
  // How much of the stream an Ended comes after the last frame of speech.
  std::chrono::milliseconds Pause() const;

 private:
  static constexpr int kWindow = 30;

  bool VoiceDetected(const int16_t* frame);
  bool Modulated() const;
  void TrackFloor(double bandDb);

  std::unique_ptr<webrtc::AudioProcessing> vad;
  SpeechBand band;
  // The band's level of the last kWindow frames, oldest first, and whether each was a
  // candidate (voiced, clear of the floor).
  std::array<double, kWindow> levels{};
  std::array<bool, kWindow> candidates{};
  int filled = 0;
  double smoothedPower = 0;
  double floorDb = -100;
  // The floor is the lowest level of the last stretch, kept as minima of sub-windows.
  std::array<double, 4> floorMinima{};
  int floorFrames = 0;
  double lastLevelDb = -100;
  bool lastSpeech = false;
  int onsetFrames;
  int hangoverFrames;
  int quietFrames = 0;
  bool speaking = false;
};

}  // namespace platform
