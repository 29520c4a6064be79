#pragma once

#include <cstdint>

#include "platform/audio/PlaybackSink.h"

namespace shell {

// The system's speaker through SDL: mono 48 kHz samples queued to the default output device.
// Without a device it plays nothing and counts what it was given, and voice mode says so.
class SdlSpeaker : public platform::PlaybackSink {
 public:
  SdlSpeaker();
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool Opened() const { return device != 0; }
  void Play(const int16_t* samples, size_t count) override;

 private:
  uint32_t device = 0;
};

}  // namespace shell
