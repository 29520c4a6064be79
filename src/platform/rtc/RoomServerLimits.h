#pragma once

#include <chrono>
#include <cstddef>

namespace platform::rtc {

// What the room service holds for anyone who can reach its port, before and after a join.
struct RoomServerLimits {
  // Connections served at once, in all and from one address. One more closes the oldest
  // connection that has not joined a room (from that address when its share is full), or is
  // refused itself when every connection has joined.
  size_t maxConnections = 256;
  size_t maxConnectionsPerAddress = 64;
  // A connection that has not joined a room by then is closed.
  std::chrono::milliseconds joinDeadline{5000};
  // Bytes of frames being read that have not arrived whole, over all connections; the
  // connection whose frame would pass it is closed.
  size_t maxHeldBytes = 64u << 20;
};

}  // namespace platform::rtc
