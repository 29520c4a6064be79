#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/CaptureSource.h"

namespace platform {

// The microphone of headless runs. While capturing, a read gives what was fed, in order, and
// silence after it, always the whole amount asked for, as a phone's microphone never runs dry.
// While stopped a read gives nothing and fed audio waits for the next start.
class HeadlessCapture : public CaptureSource {
 public:
  void Start() override;
  void Stop() override;
  bool Capturing() const override;
  size_t Read(int16_t* samples, size_t maxSamples) override;

  // Thread-safe: a test may feed from any thread.
  void Feed(std::vector<int16_t> samples);
  // The same audio as SpeechLikeAudio::Generate(seconds).
  void FeedSpeechLike(double seconds);
  // Feeds a WAV file, resampled to 48 kHz mono; false, with `error` set, when it cannot be read.
  bool FeedWav(const std::filesystem::path& file, std::string* error);

  // Fed samples not yet read.
  size_t Pending() const;
  // Every sample reads have given, fed or silent.
  uint64_t SamplesRead() const;

 private:
  mutable std::mutex mutex;
  std::deque<int16_t> fed;
  uint64_t samplesRead = 0;
  std::atomic<bool> capturing{false};
};

}  // namespace platform
