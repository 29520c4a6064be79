#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/SpeechDetector.h"
#include "platform/engine/FrameLoop.h"
#include "platform/rtc/RoomTraffic.h"
#include "session/TurnTiming.h"

namespace platform {
class HeadlessPlayback;
}

namespace app {

// Measures every turn of the conversation from the room's traffic, without the screen's help.
// A turn ends when a typed message is sent into the room, or, in voice, when the local capture's
// speech ends (the detector's verdict, dated back by its pause). From then on the first "conv"
// stage 3, the first subtitle of the agent that shows as a bubble and the first room audio
// played are each taken once, at the frame that sees them. A turn is written to the log as one
// line when the reply completes, when the next turn begins, or at the end.
// Main thread.
class TurnLatency {
 public:
  // Each measure over the turns that have it: the median and the 95th percentile (nearest rank).
  struct Summary {
    std::optional<double> medianMs;
    std::optional<double> p95Ms;
  };

  // `selfUserId` names the signed-in user, whose own subtitles are no reply.
  TurnLatency(platform::FrameLoop& loop, platform::HeadlessPlayback& playback,
              std::function<int()> selfUserId);
  ~TurnLatency();
  TurnLatency(const TurnLatency&) = delete;
  TurnLatency& operator=(const TurnLatency&) = delete;

  const std::vector<TurnTiming>& Turns() const { return turns; }
  static Summary Summarise(const std::vector<TurnTiming>& turns,
                           std::optional<double> TurnTiming::*measure);
  // Forgets every turn (a new session).
  void Clear();

 private:
  void OnSent(const std::string& text, int64_t result);
  void OnReceived(const platform::rtc::RoomMessageEvent& event);
  void OnCaptured(const std::vector<int16_t>& samples);
  void OnFrame();
  void Begin(bool spoken, int64_t endNanos);
  void Close();
  double SinceEnd() const;

  platform::FrameLoop& loop;
  platform::HeadlessPlayback& playback;
  std::function<int()> selfUserId;
  platform::rtc::RoomTraffic::WatcherId watcher = 0;
  platform::FrameLoop::HookId frameHook = 0;
  platform::SpeechDetector detector;
  std::vector<int16_t> pendingSamples;
  uint64_t samplesPlayed = 0;
  std::vector<TurnTiming> turns;
  bool open = false;
};

}  // namespace app
