/*
 * Plays a recording back to the running client. Load reads and checks the file; the constructor
 * sorts the entries into room messages, typed texts and answers, sets the RTC engine offline and
 * answers the recorded paths itself. OnFrame then delivers messages and answers, while the caller
 * fetches typed texts with TakeDueTexts. An entry goes out once its offset is reached and, by
 * Blocked, the replayed entries before it have gone. The destructor puts back the wall clock and
 * engine settings it found.
 */
#include "session/SessionReplay.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientOptions.h"
#include "platform/os/WallClock.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomWire.h"
#include "platform/text/JsonDepth.h"
#include "session/SessionRecorder.h"

namespace app {

namespace {

using Json = nlohmann::json;

// A recording is read within the limits the app keeps for what it records: no answer larger than
// the HTTP layer takes (a line may hold it with every byte escaped), no room message longer than
// the room carries, no JSON nested deeper than the app reads, and no time beyond a day.
constexpr uintmax_t kMaxRecordingBytes = 256u << 20;
constexpr size_t kMaxAnswerBytes = platform::HttpClientOptions::kDefaultMaxAnswerBytes;
constexpr size_t kMaxLineBytes = 6 * kMaxAnswerBytes + 4096;
constexpr int64_t kMaxOffsetMs = 24 * 3600 * 1000;
// The last millisecond of the year 9999.
constexpr int64_t kMaxWallMs = 253'402'300'799'999;

// Why an entry is beyond those limits, or "" when it is within them.
std::string Beyond(const SessionEntry& entry) {
  if (entry.offsetMs < 0 || entry.offsetMs > kMaxOffsetMs) {
    return "its time is not within a day of the start";
  }
  switch (entry.kind) {
    case SessionEntry::Kind::Start:
      return entry.wallMs < 0 || entry.wallMs > kMaxWallMs ? "its wall clock is out of range" : "";
    case SessionEntry::Kind::Received:
    case SessionEntry::Kind::Sent:
      return entry.text.size() > platform::rtc::RoomWire::kMaxMessageBytes
                 ? "its room message is longer than a room carries"
                 : "";
    case SessionEntry::Kind::Answer:
      // 0: no answer came (the network failed).
      if (entry.result < 0 || entry.result > 999) {
        return "its status is no HTTP status";
      }
      return entry.text.size() > kMaxAnswerBytes ? "its answer is larger than the HTTP layer takes"
                                                 : "";
  }
  return "";
}

// The recorded user's own subtitles, given the id of the user signed in now.
std::string WithUser(const std::string& text, const std::string& recorded, const std::string& now) {
  // Text that needs no change or cannot be parsed is handed back byte for byte; only a real
  // replacement is written anew by dump, which sorts the keys.
  if (recorded.empty() || recorded == now || platform::JsonDepth::Exceeds(text)) {
    return text;
  }
  Json json = Json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("data") || !json["data"].is_array()) {
    return text;
  }
  bool changed = false;
  for (Json& item : json["data"]) {
    if (item.is_object() && item.contains("userId") && item["userId"] == recorded) {
      item["userId"] = now;
      changed = true;
    }
  }
  return changed ? json.dump() : text;
}

// The content of a message of the client's of that kind, or "".
std::string ContentOf(const std::string& text, const char* kind) {
  if (platform::JsonDepth::Exceeds(text)) {
    return {};
  }
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object() || json.value("msg_type", "") != kind || !json.contains("content") ||
      !json["content"].is_string()) {
    return {};
  }
  return json["content"].get<std::string>();
}

}  // namespace

// One bad line rejects the whole recording. The reason goes to `error`, which must not be null.
std::optional<std::vector<SessionEntry>> SessionReplay::Load(const std::filesystem::path& file,
                                                             std::string* error) {
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(file, sizeError);
  std::ifstream in(file, std::ios::binary);
  if (sizeError || !in) {
    *error = "the recording cannot be read";
    return std::nullopt;
  }
  if (size > kMaxRecordingBytes) {
    *error = "the recording is larger than " + std::to_string(kMaxRecordingBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<SessionEntry> entries;
  size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank lines are skipped, so that the number in an error matches the line in
    // the file.
    ++number;
    if (line.empty()) {
      continue;
    }
    const std::string where = "line " + std::to_string(number) + " of the recording";
    if (line.size() > kMaxLineBytes || platform::JsonDepth::Exceeds(line)) {
      *error = where + " is beyond the limits: too long or nested too deeply";
      return std::nullopt;
    }
    const auto entry = SessionEntry::FromJson(Json::parse(line, nullptr, false));
    if (!entry) {
      *error = where + " is no entry";
      return std::nullopt;
    }
    if (const std::string why = Beyond(*entry); !why.empty()) {
      *error = where + " is beyond the limits: " + why;
      return std::nullopt;
    }
    entries.push_back(*entry);
  }
  // The start has to come first because the constructor needs its user id before it rewrites the
  // received messages.
  if (entries.empty() || entries.front().kind != SessionEntry::Kind::Start) {
    *error = "the recording has no start";
    return std::nullopt;
  }
  return entries;
}

SessionReplay::SessionReplay(std::vector<SessionEntry> entries, platform::FrameLoop& frameLoop,
                             platform::HttpClient& client, platform::WallClock& clock,
                             std::function<int()> selfUserId)
    : loop(frameLoop), http(client), wallClock(clock), wallBefore(clock.Fixed()) {
  const std::string self = std::to_string(selfUserId());
  std::string recordedUser;
  size_t order = 0;
  for (SessionEntry& entry : entries) {
    // One numbering across the three queues keeps the recorded order between them. For a start, a
    // received message, an answer and a typed text the numbers are 1 to 4, and the text waits for
    // both 2 and 3.
    ++order;
    lastOffset = std::max(lastOffset, entry.offsetMs);
    switch (entry.kind) {
      case SessionEntry::Kind::Start:
        wallStart = entry.wallMs;
        recordedUser = entry.userId;
        break;
      case SessionEntry::Kind::Received:
        entry.text = WithUser(entry.text, recordedUser, self);
        messages.push_back({order, std::move(entry)});
        break;
      case SessionEntry::Kind::Sent:
        if (mode.empty()) {
          mode = ContentOf(entry.text, "chat_form");
        }
        // Only typed texts are queued, as their bare content. Other sent messages are dropped, but
        // their offsets still count in `lastOffset`.
        if (std::string typed = ContentOf(entry.text, "text_chat"); !typed.empty()) {
          entry.text = std::move(typed);
          texts.push_back({order, std::move(entry)});
        }
        break;
      case SessionEntry::Kind::Answer:
        answers.push_back({order, std::move(entry)});
        break;
    }
  }
  answered.assign(answers.size(), false);
  serviceBefore = platform::rtc::Engine::Configuration();
  platform::rtc::ServiceConfig offline = serviceBefore;
  offline.offline = true;
  platform::rtc::Engine::Configure(offline);
  http.SetResponder([this](const platform::HttpRequest& request,
                           std::function<void(platform::HttpResponse)> answer) {
    const std::string path = SessionRecorder::PathOf(request.url);
    if (!SessionRecorder::IsRecordedPath(path)) {
      return false;
    }
    // The request is only parked here; OnFrame calls back once the matching answer is due.
    waiting.push_back({path, std::move(answer)});
    return true;
  });
  startNanos = loop.GetTime().UnscaledNanos();
  wallClock.Fix(wallStart);
  frameHook = loop.AddHook(platform::FramePhase::FrameStart, [this] { OnFrame(); });
}

SessionReplay::~SessionReplay() {
  loop.RemoveHook(frameHook);
  http.SetResponder(nullptr);
  platform::rtc::Engine::Configure(serviceBefore);
  wallClock.Restore(wallBefore);
}

std::vector<std::string> SessionReplay::TakeDueTexts() {
  std::vector<std::string> due;
  // Taking a text may free the next, so one call can return several. An answer recorded between
  // two texts still holds back the second until it is given.
  while (!texts.empty() && texts.front().entry.offsetMs <= ElapsedMs() &&
         !Blocked(texts.front().order)) {
    due.push_back(std::move(texts.front().entry.text));
    texts.pop_front();
  }
  return due;
}

bool SessionReplay::Done() const {
  // Time alone does not finish a replay: a recorded answer that no request has asked for keeps
  // this false even past the last offset.
  if (!messages.empty() || !texts.empty() || !waiting.empty() || ElapsedMs() < lastOffset) {
    return false;
  }
  for (const bool given : answered) {
    if (!given) {
      return false;
    }
  }
  return true;
}

int64_t SessionReplay::LastOffsetMs() const {
  return lastOffset;
}

int64_t SessionReplay::ElapsedMs() const {
  return (loop.GetTime().UnscaledNanos() - startNanos) / 1'000'000;
}

void SessionReplay::OnFrame() {
  const int64_t now = ElapsedMs();
  // The clock moves before anything is delivered, so that handlers called below already see this
  // frame's recorded time.
  wallClock.Fix(wallStart + now);
  // In arrival order: a message waits (and those after it) until the client holds a room.
  while (!messages.empty() && messages.front().entry.offsetMs <= now &&
         !Blocked(messages.front().order) && DeliverMessage(messages.front().entry)) {
    messages.pop_front();
  }
  for (auto it = waiting.begin(); it != waiting.end();) {
    // Requests for a path take its answers in recorded order: with answers at indexes 0 and 2, the
    // first request gets 0 and the next gets 2. A request whose answer is not due marks nothing
    // and finds the same one next frame.
    size_t index = 0;
    while (index < answers.size() && (answered[index] || answers[index].entry.path != it->path)) {
      ++index;
    }
    platform::HttpResponse response;
    if (index == answers.size()) {
      // Fails the request at once, since one left waiting would keep Done false.
      response.error = platform::HttpError{0, "the recording has no further answer of " + it->path};
    } else if (answers[index].entry.offsetMs > now || Blocked(answers[index].order)) {
      // A request passed over here is tried again next frame, even if a later one in the list
      // frees its answer during this pass.
      ++it;
      continue;
    } else {
      answered[index] = true;
      response.status = static_cast<int>(answers[index].entry.result);
      response.body = answers[index].entry.text;
    }
    // Taken off the list before the call, so the request no longer counts as waiting when its
    // callback runs.
    auto answer = std::move(it->answer);
    it = waiting.erase(it);
    answer(std::move(response));
  }
}

// Whether an entry recorded before `order` is still outstanding. Messages and texts leave from the
// front, so looking at the first is enough; given answers stay in their list, so the flags are
// scanned. The strict comparison keeps an entry from blocking itself.
bool SessionReplay::Blocked(size_t order) const {
  if ((!messages.empty() && messages.front().order < order) ||
      (!texts.empty() && texts.front().order < order)) {
    return true;
  }
  for (size_t i = 0; i < answers.size(); ++i) {
    if (!answered[i] && answers[i].order < order) {
      return true;
    }
  }
  return false;
}

// Gives the message to the first joined room. With no engine or no joined room it returns false:
// the message stays at the front of its queue and, through Blocked, holds back the replayed
// entries after it.
bool SessionReplay::DeliverMessage(const SessionEntry& entry) {
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  if (engine == nullptr) {
    return false;
  }
  for (const auto& room : engine->Rooms()) {
    if (room->IsJoined()) {
      engine->Deliver(room->RoomId(), entry.from, entry.text);
      return true;
    }
  }
  return false;
}

}  // namespace app
