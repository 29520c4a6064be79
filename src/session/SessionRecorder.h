#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/rtc/RoomTraffic.h"
#include "platform/storage/PrivateFile.h"
#include "session/SessionEntry.h"

namespace platform {
class HttpClient;
class WallClock;
}  // namespace platform

namespace app {

// Writes the conversation's traffic to a file as JSON lines (SessionEntry): every room message
// received and sent, and every answer of the history, room parameters and joined-room endpoints,
// with its offset on the frame clock from the start of the conversation (the first of them).
// Credentials never reach the file: bodies and messages are masked as log lines are. Each line
// is written as it comes, so a session cut short keeps what it had. The file is the owner's alone
// (PrivateFile: 0600, never through a link). Main thread.
class SessionRecorder {
 public:
  // The endpoints whose answers are recorded, by path.
  static bool IsRecordedPath(const std::string& path);
  // The path of an address: no scheme, host or query.
  static std::string PathOf(const std::string& url);

  SessionRecorder(const std::filesystem::path& file, platform::FrameLoop& loop,
                  platform::HttpClient& http, platform::WallClock& wallClock,
                  std::function<int()> selfUserId);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // False when the file could not be opened for writing (the log says why) or a write failed.
  bool IsOpen() const { return out.has_value() && good; }

 private:
  void Write(SessionEntry entry);
  void WriteLine(const SessionEntry& entry);

  std::optional<platform::PrivateFile> out;
  bool good = true;
  platform::FrameLoop& loop;
  platform::HttpClient& http;
  platform::WallClock& wallClock;
  std::function<int()> selfUserId;
  platform::rtc::RoomTraffic::WatcherId watcher = 0;
  std::optional<int64_t> startNanos;
};

}  // namespace app
