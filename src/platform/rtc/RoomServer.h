#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtc/RoomServerLimits.h"

namespace platform::rtc {

// The room service: rooms by id, peers by user id, room messages fanned out to the other peers
// of a room, and each peer's audio and video streams forwarded to the others. A peer joins with a
// room token signed with the service's key; the service checks the signature, that the token is
// for its application, this room and this user, and that it has not expired, and refuses anyone
// else, whatever the peer checked itself. Until a connection has joined, it is held to small
// frames and a deadline (RoomServerLimits). WebSocket on loopback, with its own I/O thread.
class RoomServer {
 public:
  struct Options {
    std::string key;
    // The application whose peers it serves; with none, no token is taken.
    std::string appId;
    // Unix seconds for the expiry check; the wall clock when empty.
    std::function<int64_t()> nowSeconds;
    RoomServerLimits limits;
  };

  explicit RoomServer(Options options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Listens on 127.0.0.1 (port 0: any free one). False when it cannot.
  bool Start(uint16_t port = 0);
  // Closes every connection; the peers see the service go away.
  void Stop();
  uint16_t Port() const;
  std::string Url() const;

  // Delivers a room message from `fromUserId` to every peer of the room, as if that user had sent
  // it; how many peers it reached.
  size_t Inject(const std::string& roomId, const std::string& fromUserId, const std::string& text);
  size_t PeerCount(const std::string& roomId) const;
  // Connections open now, joined or not.
  size_t ConnectionCount() const;
  // Bytes of frames being read that have not arrived whole, over all connections.
  size_t FrameBytesHeld() const;

  // The service's state, shared with its connections (defined with them).
  struct State;

 private:
  std::shared_ptr<State> state;
};

}  // namespace platform::rtc
