/*
 * Runs one room as a small state machine: a join moves it to Joining, the service's answer to
 * Joined, a leave or a lost service to Left, and Destroyed is final. Requests go out as control
 * frames through the engine, which calls the On... methods with what comes back. Each entry point
 * checks the state first, so late or repeated calls and events fall away. From join until leave,
 * end or destruction the log holds the room's token as a secret.
 */
#include "platform/rtc/Room.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomToken.h"
#include "platform/rtc/RoomTraffic.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/SendJournal.h"

namespace platform::rtc {

namespace {

using Json = nlohmann::json;

int64_t WallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Room::Room(Engine& owner, std::string id, uint64_t engineSerial)
    : engine(&owner), roomId(std::move(id)), serial(engineSerial) {}

Room::~Room() {
  // Covers a room released without Leave or Destroy, whose token the log would otherwise go on
  // holding.
  HoldToken("");
}

Room::HandlerId Room::SubscribeMessage(MessageHandler handler) {
  // The three handler lists draw on one counter, so an id is found in one list at most, and
  // passing it to another list's unsubscribe method removes nothing.
  const HandlerId id = nextHandler++;
  messageHandlers.emplace_back(id, std::move(handler));
  return id;
}

void Room::UnsubscribeMessage(HandlerId id) {
  std::erase_if(messageHandlers, [id](const auto& entry) { return entry.first == id; });
}

Room::HandlerId Room::SubscribeLeft(LeftHandler handler) {
  const HandlerId id = nextHandler++;
  leftHandlers.emplace_back(id, std::move(handler));
  return id;
}

void Room::UnsubscribeLeft(HandlerId id) {
  std::erase_if(leftHandlers, [id](const auto& entry) { return entry.first == id; });
}

Room::HandlerId Room::SubscribeVideoFrame(VideoHandler handler) {
  const HandlerId id = nextHandler++;
  videoHandlers.emplace_back(id, std::move(handler));
  return id;
}

void Room::UnsubscribeVideoFrame(HandlerId id) {
  std::erase_if(videoHandlers, [id](const auto& entry) { return entry.first == id; });
}

// A room in state Left may join again. A service that cannot be reached still gives kJoining here,
// and the caller learns of the failure from the left event.
int Room::Join(const std::string& token, const UserInfo& info, const RoomConfig& roomConfig) {
  if (state == State::Destroyed) {
    return kDestroyed;
  }
  if (state == State::Joining || state == State::Joined) {
    return kAlreadyJoined;
  }
  // Without a service (a replay) no one issued the token, so there is nothing to check it against.
  const auto claims = RoomToken::Decode(token);
  // Missing claims are tested before the fields are read. A token is refused from the second it
  // expires: with exp 1000 it passes at 999 and fails at 1000.
  if (!engine->Offline() &&
      (!claims || claims->appId != engine->AppId() || claims->roomId != roomId ||
       claims->userId != info.userId || claims->exp <= WallSeconds())) {
    return kBadToken;
  }
  user = info;
  config = roomConfig;
  state = State::Joining;
  HoldToken(token);
  // Switched on before the join is sent, because frames of a room not listened to are dropped and
  // the first may follow closely on the service's answer.
  engine->SetListening(roomId, true);
  if (engine->ServiceUnreachable() ||
      !engine->SendControl(RoomWire::Compact(
          {{"type", "join"}, {"room_id", roomId}, {"user_id", info.userId}, {"token", token}}))) {
    // The join itself was taken; the service that cannot be reached ends it.
    state = State::Left;
    HoldToken("");
    engine->SetListening(roomId, false);
    // Queued, so that left handlers do not run inside Join, before the caller has its result.
    QueueLeft();
  }
  return kJoining;
}

void Room::Leave() {
  if (state != State::Joining && state != State::Joined) {
    return;
  }
  // The state changes first: an OnEnded that comes later finds Left and returns, which keeps it to
  // one left event per join.
  state = State::Left;
  HoldToken("");
  engine->SetListening(roomId, false);
  engine->SendControl(RoomWire::Compact({{"type", "leave"}, {"room_id", roomId}}));
  QueueLeft();
}

// Sending is allowed while still Joining. Every outcome, refusals included, reaches the journal
// and the traffic record with the same result the caller gets.
int64_t Room::SendRoomMessage(const std::string& text) {
  int64_t result = 0;
  if (state == State::Destroyed) {
    result = kSendDestroyed;
  } else if (state != State::Joining && state != State::Joined) {
    result = kSendNotJoined;
  } else if (text.size() > RoomWire::kMaxMessageBytes) {
    Log::Warning("Room message not sent: {0} bytes, more than the limit of {1}", text.size(),
                 RoomWire::kMaxMessageBytes);
    result = kSendTooLong;
  } else if (engine->ServiceUnreachable() ||
             !engine->SendControl(
                 RoomWire::Compact({{"type", "message"}, {"room_id", roomId}, {"text", text}}))) {
    result = kSendNoService;
  } else {
    // Made here once the engine has taken the frame, so a failed send uses up no id; it does not
    // mean that a peer has received the text.
    result = SendJournal::NewMessageId();
  }
  SendJournal::Record(text, result);
  RoomTraffic::Sent(text, result);
  return result;
}

void Room::PauseAllSubscribedStream(MediaKind) {
  if (state != State::Destroyed) {
    engine->SetPaused(roomId, true);
  }
}

void Room::ResumeAllSubscribedStream(MediaKind) {
  if (state != State::Destroyed) {
    engine->SetPaused(roomId, false);
  }
}

bool Room::AudioPaused() const {
  return state != State::Destroyed && engine->Paused(roomId);
}

// Gives no left event, since the handlers are dropped. The engine is told last, and no member is
// touched after that.
void Room::Destroy() {
  if (state == State::Destroyed) {
    return;
  }
  if (state == State::Joining || state == State::Joined) {
    engine->SendControl(RoomWire::Compact({{"type", "leave"}, {"room_id", roomId}}));
  }
  state = State::Destroyed;
  DropHandlers();
  engine->ForgetRoom(roomId);
}

// Sets Destroyed itself, so it also works without Destroy, sending no leave frame. If a handler is
// running, CallEach stops once it returns.
void Room::DropHandlers() {
  state = State::Destroyed;
  HoldToken("");
  messageHandlers.clear();
  leftHandlers.clear();
  videoHandlers.clear();
}

void Room::OnJoined() {
  // An answer that comes after Leave does not bring the room back.
  if (state == State::Joining) {
    state = State::Joined;
  }
}

void Room::OnEnded() {
  if (state != State::Joining && state != State::Joined) {
    return;
  }
  state = State::Left;
  HoldToken("");
  engine->SetListening(roomId, false);
  // Delivered within this call, unlike in Leave. The state is already Left, so a handler may call
  // Join again straight away.
  DeliverLeft(LeftRoomEvent{roomId, {}});
}

void Room::OnMessage(const RoomMessageEvent& event) {
  // Messages are taken while Joining too; one that was still queued when Leave was called ends
  // here.
  if (state != State::Joined && state != State::Joining) {
    return;
  }
  // What a peer says never hands on a secret in force (the access token, this room's token):
  // whatever shows the message (a bubble on the screen, the transcript, the driver) shows it
  // as the log would.
  const RoomMessageEvent told{event.roomId, event.userId, Logger::Instance().Redact(event.message)};
  RoomTraffic::Received(told);
  CallEach(messageHandlers, told);
}

void Room::OnVideoFrame(const VideoFrameEvent& event) {
  if ((state != State::Joined && state != State::Joining) || !config.isAutoSubscribeVideo) {
    return;
  }
  CallEach(videoHandlers, event);
}

void Room::HoldToken(const std::string& token) {
  // While a room token is in use the log never writes it.
  Logger& log = Logger::Instance();
  // The old token must go before heldToken is overwritten, which is the room's only record of what
  // to remove.
  log.RemoveSecret(heldToken);
  heldToken = token;
  log.AddSecret(heldToken);
}

void Room::QueueLeft() {
  // Delivered in the next frame's drain; dropped if the engine or this room is gone by then.
  const uint64_t engineSerial = serial;
  // The task holds the room weakly and the engine by serial number, so it keeps neither alive. If
  // engine 1 queued it and engine 2 is current when it runs, the serials differ and nothing is
  // delivered.
  engine->PostToMain([engineSerial, weak = weak_from_this()] {
    Engine* current = Engine::Current();
    const auto room = weak.lock();
    if (current == nullptr || current->Serial() != engineSerial || !room || room->IsDestroyed()) {
      return;
    }
    room->DeliverLeft(LeftRoomEvent{room->RoomId(), {}});
  });
}

void Room::DeliverLeft(const LeftRoomEvent& event) {
  CallEach(leftHandlers, event);
}

// With ids 1, 2 and 3, if handler 1 unsubscribes 2, then 2 is skipped and 3 still runs. A handler
// added during the pass first hears the next event.
template <class Handlers, class Event>
void Room::CallEach(Handlers& handlers, const Event& event) {
  // By id, each looked up again when its turn comes: a handler may unsubscribe itself or
  // another, or destroy the room.
  std::vector<HandlerId> ids;
  for (const auto& entry : handlers) {
    ids.push_back(entry.first);
  }
  for (HandlerId id : ids) {
    const auto found = std::find_if(handlers.begin(), handlers.end(),
                                    [id](const auto& entry) { return entry.first == id; });
    if (found != handlers.end()) {
      // Called through a copy, because unsubscribing itself would destroy the function while it
      // runs, and a new subscription may move the vector's entries.
      const auto handler = found->second;
      handler(event);
    }
    // Reads a member after the handler has run, so the caller must keep the room alive for the
    // whole pass, as the locked pointer in QueueLeft does.
    if (state == State::Destroyed) {
      return;
    }
  }
}

}  // namespace platform::rtc
