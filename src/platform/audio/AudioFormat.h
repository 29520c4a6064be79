#pragma once

namespace platform {

// The one format audio has inside the app: what the microphone gives, what the codec carries and
// what playback takes.
struct AudioFormat {
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 1;
  static constexpr int kFrameSamples = 960;  // 20 ms
  static constexpr int kFrameMillis = 20;
};

}  // namespace platform
