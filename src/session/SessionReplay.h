#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/net/HttpResponse.h"
#include "platform/rtc/ServiceConfig.h"
#include "session/SessionEntry.h"

namespace platform {
class HttpClient;
class WallClock;
}  // namespace platform

namespace app {

// Plays a recording back into the real client, with no agent and no network: while it lives, the
// room library has no service (rooms join at once, their sends go nowhere) and the recorded room
// messages reach the room the client holds at their offsets on the frame clock, counted from the
// replay's start; the client's requests to the recorded endpoints are answered with the recorded
// answers of that endpoint, in order, each at its offset at the earliest; the wall clock stands
// still at the recording's start plus the offset. Cause comes before effect as it did when
// recorded: nothing is given before everything recorded ahead of it has been (a text typed
// just after the history arrived is typed after the replayed history arrives). The user's own part
// is not played by this class: the texts the user typed are handed out at their offsets, to be
// typed again. Nothing else of the recording depends on the machine, so two replays of one file on
// the same frames give the same client. Main thread.
class SessionReplay {
 public:
  // The entries of a recording, or none with the reason. Read within the app's own limits: no
  // JSON nested deeper than JsonDepth's, no answer or room message larger than the app takes, no
  // time beyond a day from the start.
  static std::optional<std::vector<SessionEntry>> Load(const std::filesystem::path& file,
                                                       std::string* error);

  // `selfUserId` names the signed-in user: the recorded user's own subtitles are given that id.
  SessionReplay(std::vector<SessionEntry> entries, platform::FrameLoop& loop,
                platform::HttpClient& http, platform::WallClock& wallClock,
                std::function<int()> selfUserId);
  ~SessionReplay();
  SessionReplay(const SessionReplay&) = delete;
  SessionReplay& operator=(const SessionReplay&) = delete;

  // The mode the recorded client announced first: "audio", "text", or "" when none.
  const std::string& Mode() const { return mode; }
  // The typed texts whose offsets have come, each once.
  std::vector<std::string> TakeDueTexts();
  // Every message delivered, every recorded answer given, every typed text handed out.
  bool Done() const;
  // The offset of the last entry, in milliseconds.
  int64_t LastOffsetMs() const;

 private:
  // An entry with its place in the recording.
  struct Placed {
    size_t order = 0;
    SessionEntry entry;
  };
  struct Waiting {
    std::string path;
    std::function<void(platform::HttpResponse)> answer;
  };

  void OnFrame();
  int64_t ElapsedMs() const;
  bool DeliverMessage(const SessionEntry& entry);
  // Whether something recorded before `order` is still to be delivered, given or typed.
  bool Blocked(size_t order) const;

  platform::FrameLoop& loop;
  platform::HttpClient& http;
  platform::WallClock& wallClock;
  std::optional<int64_t> wallBefore;
  platform::rtc::ServiceConfig serviceBefore;
  platform::FrameLoop::HookId frameHook = 0;
  int64_t startNanos = 0;
  int64_t wallStart = 0;
  std::string mode;
  std::deque<Placed> messages;
  std::deque<Placed> texts;
  std::vector<Placed> answers;
  std::vector<bool> answered;
  std::deque<Waiting> waiting;
  int64_t lastOffset = 0;
};

}  // namespace app
