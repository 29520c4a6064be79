/*
 * Turns live traffic into the recording: two room watchers and an HTTP observer each build an
 * entry and hand it to Write, which stamps and masks it and passes it to WriteLine. The first
 * entry sets the zero of the offsets and puts the start line ahead of itself. The callbacks hold a
 * pointer to this object, so the destructor has to take them out.
 */
#include "session/SessionRecorder.h"

#include <utility>

#include "net/SecretMask.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/os/WallClock.h"

namespace app {

namespace {

constexpr const char* kRecordedPaths[] = {"/api/user/recent_messages", "/api/rtc/create_connection",
                                          "/api/user/joined_room"};

std::string Masked(const std::string& text) {
  return platform::Logger::Instance().Redact(SecretMask::Apply(text));
}

}  // namespace

bool SessionRecorder::IsRecordedPath(const std::string& path) {
  for (const char* recorded : kRecordedPaths) {
    if (path == recorded) {
      return true;
    }
  }
  return false;
}

// Cuts scheme and host first, then the query or fragment: "/a/b?c=1" gives "/a/b", and an address
// with nothing after its host gives "/".
std::string SessionRecorder::PathOf(const std::string& url) {
  std::string path = url;
  const size_t scheme = path.find("://");
  if (scheme != std::string::npos) {
    const size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  const size_t query = path.find_first_of("?#");
  return query == std::string::npos ? path : path.substr(0, query);
}

SessionRecorder::SessionRecorder(const std::filesystem::path& file, platform::FrameLoop& frameLoop,
                                 platform::HttpClient& client, platform::WallClock& clock,
                                 std::function<int()> self)
    : loop(frameLoop), http(client), wallClock(clock), selfUserId(std::move(self)) {
  // A file that cannot be opened leaves `out` empty: traffic is still watched, but WriteLine drops
  // each line.
  std::string why;
  out = platform::PrivateFile::Open(file, platform::PrivateFile::Mode::Replace, &why);
  if (!out) {
    platform::Log::Error("The recording cannot be written: {0}", why);
  }
  platform::rtc::RoomTraffic::Watcher watch;
  watch.received = [this](const platform::rtc::RoomMessageEvent& event) {
    SessionEntry entry;
    entry.kind = SessionEntry::Kind::Received;
    entry.from = event.userId;
    entry.text = event.message;
    Write(std::move(entry));
  };
  watch.sent = [this](const std::string& text, int64_t result) {
    SessionEntry entry;
    entry.kind = SessionEntry::Kind::Sent;
    entry.text = text;
    entry.result = result;
    Write(std::move(entry));
  };
  watcher = platform::rtc::RoomTraffic::Watch(std::move(watch));
  http.SetObserver([this](const std::string& url, const platform::HttpResponse& response) {
    const std::string path = PathOf(url);
    if (!IsRecordedPath(path)) {
      return;
    }
    SessionEntry entry;
    entry.kind = SessionEntry::Kind::Answer;
    entry.path = path;
    entry.result = response.status;
    entry.text = response.body;
    Write(std::move(entry));
  });
}

SessionRecorder::~SessionRecorder() {
  http.SetObserver(nullptr);
  platform::rtc::RoomTraffic::Unwatch(watcher);
}

void SessionRecorder::Write(SessionEntry entry) {
  const int64_t now = loop.GetTime().UnscaledNanos();
  // The start is taken at the first entry, not at construction, and the user id is asked for only
  // then. That entry's own offset is 0; one that comes 2,999,999 ns later gets 2 ms.
  if (!startNanos) {
    startNanos = now;
    SessionEntry start;
    start.wallMs = wallClock.NowMilliseconds();
    start.userId = std::to_string(selfUserId());
    WriteLine(start);
  }
  entry.offsetMs = (now - *startNanos) / 1'000'000;
  entry.text = Masked(entry.text);
  WriteLine(entry);
}

void SessionRecorder::WriteLine(const SessionEntry& entry) {
  if (!out) {
    return;
  }
  // Without indentation a line break inside a text stays escaped, which keeps one entry per line.
  // Bytes that are not UTF-8 are replaced, where the default would throw.
  const std::string line =
      entry.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // The write stands left of && so that it is still tried after an earlier failure, while `good`
  // stays false.
  good = out->Write(line) && good;
}

}  // namespace app
