#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtc/RtcTypes.h"
#include "platform/rtc/VideoFrame.h"

namespace platform::rtc {

class Engine;

// One room of the room service, made by Engine::CreateRoom. Main thread only. What a caller can
// rely on:
// - Events are queued onto the main-thread queue in arrival order and delivered to the room whose
//   id matches. Events of a room that has been destroyed, or of an engine that has been released,
//   are dropped, also when already queued.
// - Unsubscribing also stops events already queued for that handler; unsubscribing from inside
//   the handler that is running is safe.
// - One join gives exactly one left-room event: queued when Leave is called (not when the service
//   acknowledges it) and delivered on the next frame, or when the service refuses the peer, cannot
//   be reached, or goes away. A second leave, or a leave of a room that never joined, does
//   nothing and gives no event.
// - Video frames of the other peers reach the video handlers in arrival order while the room is
//   joining or joined and subscribes to video automatically; a main thread that falls far behind
//   loses the newest frames (Engine::VideoFramesDropped counts them).
// - Join on a room already joining or joined returns non-zero, as does a token that is not for
//   this engine's app, this room and this user, or that has expired (checked at once, without
//   the network; the signature is checked by the service).
class Room : public std::enable_shared_from_this<Room> {
 public:
  using MessageHandler = std::function<void(const RoomMessageEvent&)>;
  using LeftHandler = std::function<void(const LeftRoomEvent&)>;
  using VideoHandler = std::function<void(const VideoFrameEvent&)>;
  using HandlerId = uint64_t;

  // Join results.
  static constexpr int kJoining = 0;
  static constexpr int kAlreadyJoined = -1;
  static constexpr int kBadToken = -2;
  static constexpr int kDestroyed = -3;
  // Send results below 0.
  static constexpr int64_t kSendNotJoined = -1;
  static constexpr int64_t kSendNoService = -2;
  static constexpr int64_t kSendDestroyed = -3;
  // Longer than RoomWire::kMaxMessageBytes.
  static constexpr int64_t kSendTooLong = -4;

  const std::string& RoomId() const { return roomId; }

  HandlerId SubscribeMessage(MessageHandler handler);
  void UnsubscribeMessage(HandlerId id);
  HandlerId SubscribeLeft(LeftHandler handler);
  void UnsubscribeLeft(HandlerId id);
  // The other peers' video frames, while joined and subscribing to video automatically.
  HandlerId SubscribeVideoFrame(VideoHandler handler);
  void UnsubscribeVideoFrame(HandlerId id);

  int Join(const std::string& token, const UserInfo& user, const RoomConfig& config);
  void Leave();
  // A message id of 0 or more, or a negative result when it cannot be sent.
  int64_t SendRoomMessage(const std::string& text);
  void PauseAllSubscribedStream(MediaKind kind);
  void ResumeAllSubscribedStream(MediaKind kind);
  // Afterwards the id may be created again; every call fails or does nothing.
  void Destroy();

  bool IsJoined() const { return state == State::Joined || state == State::Joining; }
  bool IsDestroyed() const { return state == State::Destroyed; }
  bool AudioPaused() const;
  const std::string& UserId() const { return user.userId; }
  bool AutoPublish() const { return config.isAutoPublish; }

  // From the engine, on the main thread.
  void OnJoined();
  void OnEnded();
  void OnMessage(const RoomMessageEvent& event);
  void OnVideoFrame(const VideoFrameEvent& event);
  void DeliverLeft(const LeftRoomEvent& event);
  void DropHandlers();

  Room(Engine& engine, std::string roomId, uint64_t serial);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

 private:
  enum class State { Idle, Joining, Joined, Left, Destroyed };

  void QueueLeft();
  template <class Handlers, class Event>
  void CallEach(Handlers& handlers, const Event& event);
  void HoldToken(const std::string& token);

  Engine* engine;
  std::string roomId;
  uint64_t serial;
  State state = State::Idle;
  UserInfo user;
  RoomConfig config;
  std::string heldToken;
  HandlerId nextHandler = 1;
  std::vector<std::pair<HandlerId, MessageHandler>> messageHandlers;
  std::vector<std::pair<HandlerId, LeftHandler>> leftHandlers;
  std::vector<std::pair<HandlerId, VideoHandler>> videoHandlers;
};

}  // namespace platform::rtc
