#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/SpeechDetector.h"
#include "platform/rtc/RoomTraffic.h"

namespace platform {
class Element;
}

namespace app {

// Makes the microphone button breathe with the user's voice: the captured audio that goes to the
// room runs through a speech detector of its own, and while it hears speech the button grows
// with the level, smoothed so that it swells and settles rather than flickers. Noise and silence
// leave it at rest, and it rests at once when the microphone is not live. Main thread.
class MicPulse {
 public:
  // The largest growth, at a loud voice.
  static constexpr float kMaxGrowth = 0.12f;

  MicPulse();
  ~MicPulse();
  MicPulse(const MicPulse&) = delete;
  MicPulse& operator=(const MicPulse&) = delete;

  // Once a frame. `live`: the microphone captures for voice mode. The button's inline scale is
  // set while it pulses and cleared when it rests.
  void Update(platform::Element* button, bool live, float deltaSeconds);
  // 0 at rest, 1 at full swell.
  float Level() const { return level; }

 private:
  void OnCaptured(const std::vector<int16_t>& samples);

  platform::SpeechDetector detector;
  platform::rtc::RoomTraffic::WatcherId watcher = 0;
  std::vector<int16_t> pending;
  float target = 0;
  float level = 0;
  bool live = false;
  bool scaled = false;
};

}  // namespace app
