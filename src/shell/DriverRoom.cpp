/*
 * Lets the driver look at the app's room, put a message into it, feed the microphone and read what
 * was played. Room picks one of three actions; two only read state, while "receive" injects text
 * through the in-process room service and blocks until the app has queued it. It runs no frame
 * itself, so the app handles the message only when a later command advances one. Mic and Audio use
 * the capture and playback of the app's services.
 */
#include "shell/DriverRoom.h"

#include <chrono>
#include <thread>

#include "app/AppServices.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/SendJournal.h"
#include "shell/AppRuntime.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"

namespace shell {

namespace {

// The room the conversation holds: the first one not destroyed.
std::shared_ptr<platform::rtc::Room> HeldRoom() {
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  if (engine == nullptr) {
    return nullptr;
  }
  for (const auto& room : engine->Rooms()) {
    if (!room->IsDestroyed()) {
      return room;
    }
  }
  return nullptr;
}

// Without an engine or a held room it still answers: the flags are false and the room id is empty.
DriverRoom::Json State() {
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  const auto room = HeldRoom();
  return DriverRoom::Json{{"joined", room != nullptr && room->IsJoined()},
                          {"room_id", room ? room->RoomId() : std::string()},
                          {"capturing", engine != nullptr && engine->Capturing()},
                          {"audio_paused", room != nullptr && room->AudioPaused()},
                          {"engine", engine != nullptr},
                          {"room", room != nullptr}};
}

// The two arrays run in parallel: results[i] belongs to sent[i].
DriverRoom::Json Sent() {
  DriverRoom::Json texts = DriverRoom::Json::array();
  DriverRoom::Json results = DriverRoom::Json::array();
  for (const auto& entry : platform::rtc::SendJournal::Entries()) {
    texts.push_back(entry.text);
    results.push_back(entry.result);
  }
  return DriverRoom::Json{{"sent", std::move(texts)}, {"results", std::move(results)}};
}

// Puts a text into the held room as "bot" and waits in two stages, service first and app second.
// Both stages share one 5 s deadline, so a slow join leaves less time for the delivery.
DriverRoom::Json Receive(AppRuntime& runtime, const std::string& text) {
  platform::rtc::RoomServer* service = runtime.LocalRoomService();
  if (service == nullptr) {
    throw DriverError("\"receive\" needs the room service of this process (no --room-url)");
  }
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  const auto room = HeldRoom();
  if (engine == nullptr || room == nullptr || !room->IsJoined()) {
    throw DriverError("the app has joined no room");
  }
  // Read before Inject(), since the message may be queued before Inject() returns; a count taken
  // later could already include it, and the second loop would wait for a change that has passed.
  const uint64_t before = engine->MessagesQueued();
  // A room still joining counts as joined: its join may not have reached the service yet.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // A result of 0 means the text reached no peer, so it is tried again every millisecond; the
  // first other result ends the loop.
  while (service->Inject(room->RoomId(), "bot", text) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      throw DriverError("the room service has no peer of the app in room " + room->RoomId());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Answered once the message waits in the app's main-thread queue: the next frame handles it.
  while (engine->MessagesQueued() == before) {
    if (std::chrono::steady_clock::now() > end) {
      throw DriverError("the message did not reach the app within 5 s");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return DriverRoom::Json::object();
}

}  // namespace

DriverRoom::Json DriverRoom::Room(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({"action", "text"});
  const std::string action = fields.String("action");
  if (action == "state") {
    return State();
  }
  if (action == "sent") {
    return Sent();
  }
  if (action == "receive") {
    return Receive(runtime, fields.String("text"));
  }
  throw DriverError("\"action\" must be \"state\", \"sent\" or \"receive\"");
}

DriverRoom::Json DriverRoom::Mic(const DriverFields& fields) {
  fields.Allow({"seconds", "wav"});
  // Equal answers mean both fields or neither, and either case is refused.
  if (fields.Has("seconds") == fields.Has("wav")) {
    throw DriverError("mic needs \"seconds\" or \"wav\"");
  }
  platform::HeadlessCapture& capture = app::AppServices::Current().Capture();
  if (fields.Has("seconds")) {
    capture.FeedSpeechLike(fields.Number("seconds", 0, 0, 600));
  } else {
    std::string error;
    if (!capture.FeedWav(fields.String("wav"), &error)) {
      throw DriverError("the WAV file cannot be read: " + error);
    }
  }
  // Pending samples become seconds at 48000 a second: 24000 pending answers 0.5.
  return Json{{"pending_seconds", static_cast<double>(capture.Pending()) / 48000.0}};
}

DriverRoom::Json DriverRoom::Audio(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({});
  // With no player in the scenes, "playing" is false; "heard" comes from the playback device and
  // does not depend on it.
  const auto* player = runtime.Loop().Scenes().FindComponent<platform::AudioPlayer>();
  return Json{{"playing", player != nullptr && player->IsPlaying()},
              {"heard", app::AppServices::Current().Playback().SecondsPlayed()}};
}

}  // namespace shell
