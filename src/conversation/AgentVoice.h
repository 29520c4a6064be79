#pragma once

#include <cstdint>
#include <optional>

#include "conversation/CountingSink.h"

namespace platform {
class HeadlessPlayback;
}

namespace app {

// Whether the agent's voice is heard, judged once a frame from what reaches the speaker. The
// room's audio is all of it but the screen's own sounds, which play through ScreenSounds().
// Audio that arrives is heard for as long as it lasts, plus a short grace that bridges the gaps
// between its packets; nothing is heard while no room is audible (none held, or its audio
// paused), and what was still due then is dropped.
class AgentVoice {
 public:
  // Packets come every 20 ms; a quarter second covers their jitter without holding the mouth
  // open through a pause between sentences.
  static constexpr double kGraceSeconds = 0.25;

  explicit AgentVoice(platform::HeadlessPlayback& speaker);
  AgentVoice(const AgentVoice&) = delete;
  AgentVoice& operator=(const AgentVoice&) = delete;

  // Where the screen's own sounds (the onboarding loop) go: on to the speaker, counted apart.
  platform::PlaybackSink& ScreenSounds() { return screenSounds; }

  // One frame at `nowNanos` (unscaled frame time); true while the voice is heard.
  bool Update(bool roomAudible, int64_t nowNanos);
  bool Heard() const { return heard; }

 private:
  uint64_t RoomSamples() const;

  platform::HeadlessPlayback& speaker;
  CountingSink screenSounds;
  uint64_t roomSamplesSeen = 0;
  // When the audio received so far has played out.
  std::optional<int64_t> playsUntil;
  bool heard = false;
};

}  // namespace app
